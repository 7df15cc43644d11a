import "@testing-library/jest-dom/vitest";
import { afterEach } from "vitest";

afterEach(() => {
  localStorage.clear();
  document.documentElement.classList.remove("dark");
  delete window.__ZIZIVIDO_IPC__;
  delete process.env.TZ;
});

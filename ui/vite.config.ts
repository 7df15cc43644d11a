/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

export default defineConfig({
  plugins: [react(), tailwindcss()],
  // Pages use root-relative paths only: the native shell serves them under its own scheme.
  base: "/",
  clearScreen: false,
  server: { port: 1420, strictPort: true },
  // The Analytics page loads with its charting library as one chunk of its own, only when opened.
  build: { outDir: "dist", emptyOutDir: true, chunkSizeWarningLimit: 600 },
  test: {
    environment: "jsdom",
    globals: true,
    include: ["tests/**/*.test.{ts,tsx}"],
    setupFiles: ["tests/setup.ts"],
    restoreMocks: true,
    // The suite shares the machine with the native tests; a slow render is not a failure.
    // These limits only end a hang: a test of many role queries took over a minute on a
    // machine whose every core was busy.
    testTimeout: 300000,
    // Loading every page (with the charting library) before a file's tests may take a while.
    hookTimeout: 300000,
  },
});

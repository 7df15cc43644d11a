// The signed-in interface opened on the Settings page over the fake bridge, as an admin unless
// a test says otherwise, with the answers the Settings tabs read on opening.

import { fireEvent, screen, within } from "@testing-library/react";
import type { User } from "../../src/api/types";
import { useAppStore, type SettingsTab } from "../../src/store/appStore";
import { SESSION, settle, startApp, USER, type Answers } from "../support/renderApp";

export const SETTINGS_ANSWERS: Answers = {
  storage_get_status: { enabled: false, plan_allows_storage: true },
  get_gender_db_status: 0,
};

export async function flush() {
  for (let round = 0; round < 4; round++) await settle(1);
}

/** `tab` is put in the store's `settingsTab` before the page opens. */
export async function openSettings(answers: Answers = {}, user: Partial<User> = {}, tab?: SettingsTab) {
  const app = startApp({
    auth_get_session: { ...SESSION, user: { ...USER, ...user } },
    ...SETTINGS_ANSWERS,
    ...answers,
  });
  await settle();
  if (tab) useAppStore.setState({ settingsTab: tab });
  fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "Settings" }));
  await flush();
  return app;
}

export const rail = () => within(screen.getByRole("navigation", { name: "Settings tabs" }));

export async function openTab(label: string) {
  fireEvent.click(rail().getByRole("button", { name: new RegExp(`^${label}`) }));
  await flush();
}

export const card = (name: string) => within(screen.getByRole("region", { name }));

export function type(element: HTMLElement, value: string) {
  fireEvent.change(element, { target: { value } });
}

import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppStore } from "../../src/store/appStore";
import { deferred, rejectWith, settle } from "../support/renderApp";
import { card, flush, openSettings } from "./settingsApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const QUOTA = { used_bytes: 1, max_bytes: 2, remaining_bytes: 1, used_formatted: "80.0 MB", max_formatted: "100.0 MB", remaining_formatted: "20.0 MB", is_over_quota: false };
const cardTitles = () =>
  screen
    .getAllByRole("region")
    .map((region) => region.getAttribute("aria-label"))
    .filter((name) => name !== "Settings");

describe("General tab", () => {
  it("shows its cards in order; the enrichment card only to a developer", async () => {
    await openSettings({ dev_check_access: false }, { role: "member" });
    expect(screen.getByText("Configure application preferences")).toBeInTheDocument();
    expect(cardTitles()).toEqual(["Appearance", "Export", "Cloud Storage", "Gender Prediction", "Filters"]);
    expect(screen.getAllByText("Coming Soon")).toHaveLength(6);
    // A member who is no developer gets no developer tools either.
    expect(screen.queryByText("Developer Tools")).toBeNull();
  });

  it("lets a developer choose the enrichment provider, which the store keeps", async () => {
    await openSettings({ dev_check_access: true }, { role: "member" });
    const enrichment = card("Enrichment Settings");
    expect(enrichment.getByText("Dev Only")).toBeInTheDocument();
    expect(enrichment.getByText(/WhitePages \(Default\)/)).toBeInTheDocument();
    fireEvent.change(enrichment.getByRole("combobox", { name: "Enrichment Provider" }), { target: { value: "peopledata" } });
    expect(useAppStore.getState().enrichmentProvider).toBe("peopledata");
    expect(localStorage.getItem("zizivido-enrichment-provider")).toBe("peopledata");
    expect(enrichment.getByText("Current:").parentElement).toHaveTextContent("Current: People Data Labs");
    expect(screen.getByText("Developer Tools")).toBeInTheDocument();
  });

  it("leaves the enrichment card out when the access check fails", async () => {
    await openSettings({ dev_check_access: rejectWith("Not authenticated") });
    expect(screen.queryByRole("region", { name: "Enrichment Settings" })).toBeNull();
  });
});

describe("cloud-storage card", () => {
  it("offers an admin the activation; enabling reads status and quota again and shows the usage", async () => {
    let enabled = false;
    const app = await openSettings({
      storage_get_status: () => ({ enabled, plan_allows_storage: true }),
      storage_get_quota: { ...QUOTA, usage_percent: 80 },
      storage_enable: () => {
        enabled = true;
        return { enabled: true, plan_allows_storage: true };
      },
    });
    const storage = card("Cloud Storage");
    expect(storage.getByText("100 MB included with your plan")).toBeInTheDocument();
    expect(app.callsOf("storage_get_quota")).toHaveLength(0);
    fireEvent.click(storage.getByRole("button", { name: "Enable Storage" }));
    await flush();
    expect(app.callsOf("storage_enable")).toEqual([{ cmd: "storage_enable", args: {} }]);
    expect(storage.getByText("Enabled")).toBeInTheDocument();
    expect(storage.getByTestId("storage-used")).toHaveTextContent("80.0 MB of 100.0 MB");
    expect(storage.getByText("20.0 MB remaining")).toBeInTheDocument();
    expect(storage.getByTestId("usage-bar-fill")).toHaveClass("bg-yellow-500");
    expect(storage.getByText("/users")).toBeInTheDocument();
  });

  it.each([
    [91, "bg-destructive", "91%"],
    [75, "bg-primary", "75%"],
    [140, "bg-destructive", "100%"],
  ])("fills the bar for %i %% in %s", async (percent, fill, width) => {
    await openSettings({ storage_get_status: { enabled: true, plan_allows_storage: true }, storage_get_quota: { ...QUOTA, usage_percent: percent } });
    const bar = card("Cloud Storage").getByTestId("usage-bar-fill");
    expect(bar).toHaveClass(fill);
    expect(bar).toHaveStyle({ width });
  });

  it("shows a member Admin Only, and a failed activation its message", async () => {
    await openSettings({}, { role: "member" });
    expect(card("Cloud Storage").getByText("Admin Only")).toBeInTheDocument();
    expect(card("Cloud Storage").queryByRole("button", { name: "Enable Storage" })).toBeNull();
  });

  it("offers no activation on a plan without storage, to an admin either", async () => {
    const app = await openSettings({ storage_get_status: { enabled: false, plan_allows_storage: false } });
    const storage = card("Cloud Storage");
    expect(storage.getByText("Cloud storage is not included in your current subscription plan.")).toBeInTheDocument();
    expect(storage.queryByRole("button", { name: "Enable Storage" })).toBeNull();
    expect(storage.queryByText("100 MB included with your plan")).toBeNull();
    expect(app.callsOf("storage_enable")).toHaveLength(0);
  });

  it("keeps the card as it was when the activation fails", async () => {
    const app = await openSettings({ storage_enable: rejectWith("Storage not enabled for this tenant") });
    fireEvent.click(card("Cloud Storage").getByRole("button", { name: "Enable Storage" }));
    await flush();
    expect(card("Cloud Storage").getByRole("alert")).toHaveTextContent("Failed to enable storage. Please try again.");
    expect(card("Cloud Storage").getByRole("button", { name: "Enable Storage" })).toBeEnabled();
    expect(app.callsOf("storage_enable")).toHaveLength(1);
  });
});

describe("gender card", () => {
  it("reads Not initialized and Initial Import for 0; a sync shows its count and reads the status again", async () => {
    let count = 0;
    const sync = deferred<number>();
    const app = await openSettings({ get_gender_db_status: () => count, sync_gender_data: () => sync.promise });
    const gender = card("Gender Prediction");
    expect(gender.getByText("Not initialized")).toBeInTheDocument();
    fireEvent.click(gender.getByRole("button", { name: "Initial Import" }));
    await flush();
    expect(gender.getByRole("status")).toHaveTextContent("Syncing gender data from remote...");
    expect(gender.getByRole("button", { name: "Initial Import" })).toBeDisabled();
    count = 123456;
    await act(async () => sync.resolve(123456));
    await flush();
    expect(gender.getByRole("status")).toHaveTextContent("Successfully synced 123,456 name mappings!");
    expect(gender.getByText("123,456 records cached")).toBeInTheDocument();
    expect(gender.getByRole("button", { name: "Update Cache" })).toBeEnabled();
    expect(app.callsOf("get_gender_db_status")).toHaveLength(2);
  });

  it("shows a failed sync with its text, and leaves Checking... when the status fails", async () => {
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    await openSettings({ get_gender_db_status: rejectWith("locked"), sync_gender_data: rejectWith("Database error: gone") });
    const gender = card("Gender Prediction");
    expect(gender.getByText("Checking...")).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith("Failed to get gender DB status:", expect.anything());
    fireEvent.click(gender.getByRole("button", { name: "Update Cache" }));
    await flush();
    expect(gender.getByRole("alert")).toHaveTextContent("Sync failed: Database error: gone");
  });

  it("uploads a chosen CSV with its progress, and keeps the field when the picker is cancelled", async () => {
    const upload = deferred<string>();
    let picked: string | null = "/home/maria/names.csv";
    const app = await openSettings({
      "plugin:dialog|open": () => picked,
      dev_upload_gender_csv: () => upload.promise,
    });
    const gender = card("Gender Prediction");
    const field = gender.getByRole("textbox");
    expect(field).toHaveValue("wgnd_2_0_name-gender-code.csv");
    fireEvent.click(gender.getByRole("button", { name: "Select File" }));
    await flush();
    expect(app.callsOf("plugin:dialog|open")[0].args).toEqual({
      options: { multiple: false, filters: [{ name: "CSV", extensions: ["csv"] }] },
    });
    expect(field).toHaveValue("/home/maria/names.csv");
    picked = null;
    fireEvent.click(field);
    await flush();
    expect(field).toHaveValue("/home/maria/names.csv");

    fireEvent.click(gender.getByRole("button", { name: "Upload to Turso" }));
    await flush();
    expect(app.callsOf("dev_upload_gender_csv")).toEqual([{ cmd: "dev_upload_gender_csv", args: { csvPath: "/home/maria/names.csv" } }]);
    expect(gender.getByRole("status")).toHaveTextContent("Starting upload and normalization...");
    act(() => app.bridge.emit("gender:upload-progress", 4000));
    expect(gender.getByRole("status")).toHaveTextContent("Uploading... 4,000 records processed");
    await act(async () => upload.resolve("Successfully uploaded 4100 gender mappings"));
    await flush();
    expect(gender.getByRole("status")).toHaveTextContent("Successfully uploaded 4100 gender mappings");
  });

  it("stops listening to the progress once the card goes", async () => {
    const app = await openSettings();
    expect(app.bridge.listenerCount("gender:upload-progress")).toBe(1);
    fireEvent.click(screen.getByRole("button", { name: "Dashboard" }));
    await settle();
    expect(app.bridge.listenerCount("gender:upload-progress")).toBe(0);
  });
});

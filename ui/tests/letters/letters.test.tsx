import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { GenerationHistoryItem, PromptTemplate, QuotaStatus } from "../../src/api/types";
import { deferred, rejectWith, SESSION, settle, startApp, TENANT, type Answers } from "../support/renderApp";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const PROMPTS: PromptTemplate[] = [
  { id: "dui", name: "DUI Defense", description: "Letter template for individuals charged with DUI", prompt: "Write a DUI letter with {{first_name}}.", case_type: "Criminal" },
  { id: "traffic", name: "Traffic Violations", description: "Letter template for traffic violation cases", prompt: "Write a traffic letter.", case_type: "Traffic" },
  { id: "civil", name: "Civil Litigation", description: "Letter template for civil case defendants", prompt: "Write a civil letter.", case_type: "Civil" },
];

const QUOTA: QuotaStatus = { generations_used: 2, generations_limit: 5, remaining: 3, can_generate: true, next_reset_at: "2026-06-12" };

const history = (id: number, fields: Partial<GenerationHistoryItem>): GenerationHistoryItem => ({
  id,
  prompt: "p",
  result: `Letter ${id}`,
  tokens_used: 10,
  letter_type: "dui",
  status: "completed",
  error_message: null,
  created_at: "2026-03-05 14:30:00.123456+00",
  ...fields,
});

const flush = async () => {
  for (let round = 0; round < 4; round++) await settle(1);
};

let clipboard: string[];

async function openLetters(answers: Answers = {}) {
  clipboard = [];
  Object.defineProperty(navigator, "clipboard", {
    configurable: true,
    value: { writeText: async (text: string) => void clipboard.push(text) },
  });
  const app = startApp({
    auth_get_session: SESSION,
    ai_get_quota: QUOTA,
    ai_get_default_prompts: PROMPTS,
    ai_get_placeholders: (args: Record<string, unknown>) => [
      { placeholder: "{{first_name}}", description: "Defendant's first name" },
      { placeholder: args.caseType === "Civil" ? "{{plaintiff}}" : "{{charge_code}}", description: "by case type" },
    ],
    ai_get_history: [],
    ...answers,
  });
  await settle();
  fireEvent.click(within(screen.getByRole("complementary", { name: "Sidebar" })).getByRole("button", { name: "AI Letters" }));
  await flush();
  return app;
}

const form = () => within(screen.getByRole("region", { name: "Generate Letter" }));
const generateButton = () => form().getAllByRole("button").at(-1)!;
const tooltipOf = (element: HTMLElement) => {
  fireEvent.mouseEnter(element.parentElement!);
  const tip = screen.getByRole("tooltip");
  const lines = Array.from(tip.querySelectorAll(":scope > span > span")).map((s) => s.textContent);
  const text = lines.length ? lines : [tip.textContent];
  fireEvent.mouseLeave(element.parentElement!);
  return text;
};

describe("requests", () => {
  it("asks for the quota, prompts, placeholders and history with the Part's arguments", async () => {
    const app = await openLetters();
    expect(screen.getByRole("heading", { name: "AI Letter Generator" })).toBeInTheDocument();
    expect(screen.getByText("Generate mail merge templates for Microsoft Word using AI")).toBeInTheDocument();
    expect(app.callsOf("ai_get_quota").at(-1)).toEqual({ cmd: "ai_get_quota", args: { tenantId: TENANT.id } });
    expect(app.callsOf("ai_get_default_prompts")).toEqual([{ cmd: "ai_get_default_prompts", args: {} }]);
    expect(app.callsOf("ai_get_placeholders")).toEqual([{ cmd: "ai_get_placeholders", args: { caseType: "Criminal" } }]);
    expect(app.callsOf("ai_get_history")).toEqual([{ cmd: "ai_get_history", args: { tenantId: TENANT.id, limit: 10, offset: 0 } }]);
    expect(form().getByRole("combobox")).toHaveValue("dui");
    expect(form().getByText("Letter template for individuals charged with DUI")).toBeInTheDocument();
  });

  it("sends the selected prompt, then a customised one; a blank custom text falls back but says custom", async () => {
    const app = await openLetters({ ai_generate_letter: { content: "Dear {{first_name}},", tokens_used: 5, remaining_quota: 2, generation_id: 7 } });
    fireEvent.click(generateButton());
    await flush();
    expect(screen.getByTestId("letter-text")).toHaveTextContent("Dear {{first_name}},");

    fireEvent.click(form().getByRole("switch", { name: "Customize Prompt" }));
    const area = form().getByPlaceholderText("Enter your custom prompt for the AI...");
    expect(area).toHaveValue(PROMPTS[0].prompt);
    fireEvent.change(area, { target: { value: "  Write a short letter about {{county}} court.  " } });
    fireEvent.click(generateButton());
    await flush();
    fireEvent.change(area, { target: { value: "   " } });
    fireEvent.click(generateButton());
    await flush();
    expect(app.callsOf("ai_generate_letter").map((c) => c.args)).toEqual([
      { tenantId: TENANT.id, request: { prompt: PROMPTS[0].prompt, case_type: "Criminal", template_id: "dui" } },
      { tenantId: TENANT.id, request: { prompt: "  Write a short letter about {{county}} court.  ", case_type: "Criminal", template_id: "custom" } },
      { tenantId: TENANT.id, request: { prompt: PROMPTS[0].prompt, case_type: "Criminal", template_id: "custom" } },
    ]);
    // Each success makes the quota and the history be asked again.
    expect(app.callsOf("ai_get_quota").length).toBeGreaterThanOrEqual(4);
    expect(app.callsOf("ai_get_history")).toHaveLength(4);
  });

  it("replaces the typed text and the placeholders' case type when another prompt is chosen", async () => {
    const app = await openLetters();
    fireEvent.click(form().getByRole("switch", { name: "Customize Prompt" }));
    fireEvent.change(form().getByPlaceholderText("Enter your custom prompt for the AI..."), { target: { value: "mine" } });
    fireEvent.change(form().getByRole("combobox"), { target: { value: "civil" } });
    await flush();
    expect(form().getByPlaceholderText("Enter your custom prompt for the AI...")).toHaveValue("Write a civil letter.");
    expect(app.callsOf("ai_get_placeholders").at(-1)!.args).toEqual({ caseType: "Civil" });
    expect(screen.getByText("{{plaintiff}}")).toBeInTheDocument();
  });

  it("shows the generic failure for native refusals and keeps the form; a later success clears it", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const app = await openLetters({ ai_generate_letter: rejectWith("Generation quota exceeded. You have used 5 of 5 generations.") });
    fireEvent.click(generateButton());
    await flush();
    expect(form().getByRole("alert")).toHaveTextContent("Failed to generate letter. Please try again.");
    expect(screen.queryByText(/quota exceeded/)).toBeNull();
    expect(error).toHaveBeenCalledWith("Generation failed:", expect.anything());
    expect(generateButton()).toBeEnabled();
    app.answer("ai_generate_letter", { content: "ok", tokens_used: 1, remaining_quota: 1, generation_id: 1 });
    fireEvent.click(generateButton());
    await flush();
    expect(form().queryByRole("alert")).toBeNull();
  });

  it("uses the fixed fallback prompt when the prompts cannot be read", async () => {
    const app = await openLetters({ ai_get_default_prompts: rejectWith("x"), ai_generate_letter: { content: "", tokens_used: 0, remaining_quota: 0, generation_id: 1 } });
    for (let round = 0; round < 4; round++) await settle(4000);
    expect(form().getByRole("combobox")).toHaveValue("");
    expect(within(form().getByRole("combobox")).getAllByRole("option").map((o) => o.textContent)).toEqual(["Select letter type"]);
    fireEvent.click(generateButton());
    await flush();
    expect(app.callsOf("ai_generate_letter")[0].args.request).toEqual({
      prompt: "Generate a professional letter template with mail merge placeholders.",
      case_type: "General",
      template_id: "dui",
    });
    // An empty answer shows no letter.
    expect(screen.getByText("Your generated letter will appear here")).toBeInTheDocument();
  });
});

describe("quota", () => {
  it("keeps the button disabled as No Quota Remaining while the quota loads, and when it is used up", async () => {
    const pending = deferred<QuotaStatus>();
    const app = await openLetters({ ai_get_quota: () => pending.promise });
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    expect(generateButton()).toHaveTextContent("No Quota Remaining");
    expect(generateButton()).toBeDisabled();
    await act(async () => pending.resolve({ ...QUOTA, remaining: 0, generations_used: 5, can_generate: false }));
    await flush();
    expect(generateButton()).toHaveTextContent("No Quota Remaining");
    expect(generateButton()).toBeDisabled();
    const badge = screen.getByText("0 / 5 generations");
    expect(badge).toHaveClass("bg-secondary");
    expect(tooltipOf(badge)).toEqual(["Quota exhausted. Resets every 6 months.", "Resets: 6/12/2026"]);
    expect(app.callsOf("ai_generate_letter")).toHaveLength(0);
  });

  it.each(["America/Los_Angeles", "Pacific/Kiritimati"])("shows the reset day as 12 June in %s", async (zone) => {
    process.env.TZ = zone;
    await openLetters();
    const badge = screen.getByText("3 / 5 generations");
    expect(badge).toHaveClass("bg-primary");
    expect(tooltipOf(badge)).toEqual(["You have 3 AI generations remaining", "Resets: 6/12/2026"]);
  });

  it("says generation in the singular for one left, N/A without a reset day", async () => {
    await openLetters({ ai_get_quota: { ...QUOTA, remaining: 1, next_reset_at: null } });
    expect(tooltipOf(screen.getByText("1 / 5 generations"))).toEqual(["You have 1 AI generation remaining", "Resets: N/A"]);
  });

  it("an unlimited plan reads as such, never as null", async () => {
    await openLetters({ ai_get_quota: { ...QUOTA, generations_limit: null, remaining: null } });
    const badge = screen.getByText("Unlimited generations");
    expect(tooltipOf(badge)[0]).toBe("Your plan sets no limit on AI generations");
    expect(screen.queryByText(/null/)).toBeNull();
  });

  it("shows the Error badge when the quota fails", async () => {
    await openLetters({ ai_get_quota: rejectWith("Database error: x") });
    for (let round = 0; round < 4; round++) await settle(4000);
    const badge = screen.getByText("Error");
    expect(badge).toHaveClass("bg-destructive");
    expect(tooltipOf(badge)).toEqual(["Failed to load quota status"]);
    expect(generateButton()).toBeDisabled();
  });
});

describe("placeholders and history", () => {
  it("describes a placeholder in its tooltip, copies it on a click and marks it for 2 s", async () => {
    await openLetters();
    expect(tooltipOf(screen.getByText("{{first_name}}").closest("button")!)).toEqual(["Defendant's first name"]);
    fireEvent.click(screen.getByText("{{first_name}}"));
    await flush();
    expect(clipboard).toEqual(["{{first_name}}"]);
    const list = within(screen.getByRole("region", { name: "Available Placeholders" }));
    expect(list.getAllByLabelText("Copied")).toHaveLength(1);
    await settle(2000);
    expect(list.queryAllByLabelText("Copied")).toHaveLength(0);
  });

  it("names, marks and reopens history items; one without a result cannot be opened", async () => {
    await openLetters({
      ai_get_history: [
        history(3, { letter_type: "CUSTOM" }),
        history(2, { letter_type: null, status: "failed", result: null, error_message: "Prompt is too short" }),
        history(1, { letter_type: "eviction", status: "pending", result: null }),
      ],
    });
    const list = within(screen.getByRole("region", { name: "Recent Generations" }));
    const items = list.getAllByRole("button");
    expect(items.map((b) => within(b).getAllByText(/Letter|eviction/)[0].textContent)).toEqual(["Custom Letter", "Letter", "eviction"]);
    expect(within(items[0]).getByText("Completed")).toHaveClass("bg-primary");
    expect(within(items[1]).getByText("Failed")).toHaveClass("bg-destructive");
    expect(within(items[1]).getByText("Prompt is too short")).toHaveClass("text-red-600");
    expect(within(items[2]).getByText("Pending")).toHaveClass("bg-secondary");
    expect(items[1]).toBeDisabled();
    expect(items[2]).toBeDisabled();
    expect(within(items[0]).getByText(/2026/)).toBeInTheDocument();
    fireEvent.click(items[0]);
    expect(screen.getByTestId("letter-text")).toHaveTextContent("Letter 3");
  });

  it("says there is no history when it is empty or fails", async () => {
    await openLetters({ ai_get_history: rejectWith("x") });
    for (let round = 0; round < 4; round++) await settle(4000);
    expect(screen.getByText("No generation history yet")).toBeInTheDocument();
  });
});

describe("download and copy", () => {
  async function withLetter(answers: Answers) {
    const app = await openLetters({ ai_get_history: [history(1, { result: "# Notice\nDear **you**" })], ...answers });
    fireEvent.click(within(screen.getByRole("region", { name: "Recent Generations" })).getByRole("button"));
    return app;
  }

  it("copies the whole letter and reads Copied! for 2 s", async () => {
    await withLetter({});
    fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    await flush();
    expect(clipboard).toEqual(["# Notice\nDear **you**"]);
    expect(screen.getByRole("button", { name: "Copied!" })).toBeInTheDocument();
    await settle(2000);
    expect(screen.getByRole("button", { name: "Copy" })).toBeInTheDocument();
  });

  it("proposes the UTC day's name, writes the document to the chosen path and says where", async () => {
    vi.setSystemTime(new Date("2026-12-31T23:30:00-05:00"));
    const app = await withLetter({
      "plugin:dialog|save": "/home/me/letter.docx",
      "plugin:fs|write_file": null,
      "plugin:dialog|message": null,
    });
    fireEvent.click(screen.getByRole("button", { name: "Download" }));
    await flush();
    expect(app.callsOf("plugin:dialog|save")).toEqual([
      {
        cmd: "plugin:dialog|save",
        args: {
          options: {
            defaultPath: "letter-template-2027-01-01.docx",
            filters: [
              { name: "Word Documents", extensions: ["docx"] },
              { name: "All Files", extensions: ["*"] },
            ],
          },
        },
      },
    ]);
    const written = app.callsOf("plugin:fs|write_file");
    expect(written).toHaveLength(1);
    expect(written[0].args.path).toBe("/home/me/letter.docx");
    const bytes = written[0].args.data as Uint8Array;
    expect(Array.from(bytes.slice(0, 2))).toEqual([0x50, 0x4b]); // a zip archive
    expect(app.callsOf("plugin:dialog|message")).toEqual([
      { cmd: "plugin:dialog|message", args: { message: "Document saved to: /home/me/letter.docx" } },
    ]);
  });

  it("does nothing after a cancelled dialog and reports a failed write", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const app = await withLetter({ "plugin:dialog|save": null, "plugin:dialog|message": null });
    fireEvent.click(screen.getByRole("button", { name: "Download" }));
    await flush();
    expect(app.callsOf("plugin:fs|write_file")).toHaveLength(0);
    expect(app.callsOf("plugin:dialog|message")).toHaveLength(0);

    app.answer("plugin:dialog|save", "/root/letter.docx");
    app.answer("plugin:fs|write_file", rejectWith("failed to write /root/letter.docx: Permission denied"));
    fireEvent.click(screen.getByRole("button", { name: "Download" }));
    await flush();
    expect(app.callsOf("plugin:dialog|message").map((c) => c.args.message)).toEqual([
      "Failed to save file: failed to write /root/letter.docx: Permission denied",
    ]);
    expect(error).toHaveBeenCalledWith("Failed to save file:", expect.anything());
  });
});

// The letter form: a built-in prompt to start from, optionally edited, and the generation
// within the tenant's quota. The last failure stays shown until the next attempt starts.

import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useId, useState } from "react";
import { WandSparkles } from "lucide-react";
import { CommandError } from "../../api/bridge";
import { aiGenerateLetter, aiGetDefaultPrompts } from "../../api/commands";
import type { PromptTemplate } from "../../api/types";
import { Button } from "../../components/Button";
import { Skeleton } from "../../components/Skeleton";
import { Spinner } from "../../components/Spinner";
import { Switch } from "../../components/Switch";

const FALLBACK_PROMPT = "Generate a professional letter template with mail merge placeholders.";
const GENERIC_FAILURE = "Failed to generate letter. Please try again.";

/** What a generation sends, from the form's state. */
export function letterRequest(selected: PromptTemplate | undefined, selectedId: string, customize: boolean, customText: string) {
  const prompt = customize && customText.trim() !== "" ? customText : (selected?.prompt ?? FALLBACK_PROMPT);
  return {
    prompt,
    case_type: selected?.case_type ?? "General",
    template_id: customize ? "custom" : selectedId,
  };
}

/** Only failures raised in the interface itself are shown with their own text. */
function failureText(error: unknown): string {
  return error instanceof Error && !(error instanceof CommandError) ? error.message : GENERIC_FAILURE;
}

export function LetterGeneratorForm({
  tenantId,
  canGenerate,
  onLetter,
  onCaseType,
}: {
  tenantId: string;
  canGenerate: boolean;
  onLetter: (text: string) => void;
  onCaseType: (caseType: string) => void;
}) {
  const client = useQueryClient();
  const prompts = useQuery({ queryKey: ["ai", "prompts"], queryFn: aiGetDefaultPrompts, staleTime: Infinity });
  const [selectedId, setSelectedId] = useState("dui");
  const [customize, setCustomize] = useState(false);
  const [customText, setCustomText] = useState("");
  const switchLabel = useId();
  const selected = prompts.data?.find((prompt) => prompt.id === selectedId);

  const generation = useMutation({
    mutationFn: () => aiGenerateLetter(tenantId, letterRequest(selected, selectedId, customize, customText)),
    onSuccess: (answer) => {
      if (answer.content) onLetter(answer.content);
      void client.invalidateQueries({ queryKey: ["ai", "quota", tenantId] });
      void client.invalidateQueries({ queryKey: ["ai", "history", tenantId] });
    },
    onError: (error) => console.error("Generation failed:", error),
  });

  if (prompts.isPending) {
    return (
      <section aria-label="Generate Letter" className="card space-y-4 p-5">
        <h2 className="text-lg font-semibold">Generate Letter</h2>
        <Skeleton className="h-9 w-full" />
        <Skeleton className="h-6 w-2/3" />
        <Skeleton className="h-10 w-full" />
      </section>
    );
  }

  const choose = (id: string) => {
    setSelectedId(id);
    const prompt = prompts.data?.find((p) => p.id === id);
    if (!prompt) return;
    setCustomText(prompt.prompt);
    onCaseType(prompt.case_type);
  };
  const toggle = () => {
    if (!customize && selected && customText === "") setCustomText(selected.prompt);
    setCustomize(!customize);
  };

  return (
    <section aria-label="Generate Letter" className="card space-y-4 p-5">
      <h2 className="text-lg font-semibold">Generate Letter</h2>
      <div className="space-y-1.5">
        <label className="text-sm font-medium" htmlFor="letter-type">
          Letter Type
        </label>
        <select
          id="letter-type"
          className="w-full rounded-lg border border-border bg-background px-3 py-2 text-sm"
          value={selected ? selectedId : ""}
          onChange={(event) => choose(event.target.value)}
        >
          {!selected && (
            <option value="" disabled>
              Select letter type
            </option>
          )}
          {(prompts.data ?? []).map((prompt) => (
            <option key={prompt.id} value={prompt.id}>
              {prompt.name}
            </option>
          ))}
        </select>
        {selected && <p className="text-xs text-muted-foreground">{selected.description}</p>}
      </div>

      <div className="flex items-start justify-between gap-3">
        <div>
          <p id={switchLabel} className="text-sm font-medium">
            Customize Prompt
          </p>
          <p className="text-xs text-muted-foreground">Edit the default prompt to customize the letter</p>
        </div>
        <Switch checked={customize} labelledBy={switchLabel} onClick={toggle} />
      </div>

      {customize && (
        <div className="space-y-1.5">
          <label className="text-sm font-medium" htmlFor="letter-prompt">
            Your Prompt
          </label>
          <textarea
            id="letter-prompt"
            className="min-h-[120px] w-full rounded-lg border border-border bg-background px-3 py-2 text-sm"
            placeholder="Enter your custom prompt for the AI..."
            value={customText}
            onChange={(event) => setCustomText(event.target.value)}
          />
          <p className="text-xs text-muted-foreground">
            The AI will generate a letter based on your prompt, including the required mail merge placeholders.
          </p>
        </div>
      )}

      {generation.isError && (
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-700 dark:bg-red-950/40 dark:text-red-300">
          {failureText(generation.error)}
        </div>
      )}

      <Button
        className="w-full"
        disabled={generation.isPending || !canGenerate}
        onClick={() => {
          if (canGenerate) generation.mutate();
        }}
      >
        {generation.isPending ? <Spinner className="h-4 w-4" /> : <WandSparkles className="h-4 w-4" aria-hidden />}
        {generation.isPending ? "Generating..." : canGenerate ? "Generate Letter" : "No Quota Remaining"}
      </Button>
    </section>
  );
}

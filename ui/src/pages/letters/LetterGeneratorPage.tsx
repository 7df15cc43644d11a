// The AI Letters page: a letter template written by the language model from a built-in or own
// prompt within the tenant's quota, its merge fields, the text with copying and saving as a
// Word document, and the recent generations. Nothing of it outlives the page.

import { useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { aiGetQuota } from "../../api/commands";
import { useAuth } from "../../auth/AuthProvider";
import { READER_FRESH_FOR } from "../../lib/queryClient";
import { AiQuotaBadge } from "./AiQuotaBadge";
import { GenerationHistoryList } from "./GenerationHistoryList";
import { LetterGeneratorForm } from "./LetterGeneratorForm";
import { LetterPreview } from "./LetterPreview";
import { PlaceholderList } from "./PlaceholderList";

export function LetterGeneratorPage() {
  const tenantId = useAuth().tenant?.id ?? "";
  const [letter, setLetter] = useState<string | null>(null);
  const [caseType, setCaseType] = useState("Criminal");
  const quota = useQuery({
    queryKey: ["ai", "quota", tenantId],
    queryFn: () => aiGetQuota(tenantId),
    enabled: tenantId !== "",
    staleTime: READER_FRESH_FOR.aiLettersQuota,
  });

  return (
    <section aria-label="AI Letters" className="space-y-6 p-8">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-3xl font-bold tracking-tight">AI Letter Generator</h1>
          <p className="mt-1 text-muted-foreground">Generate mail merge templates for Microsoft Word using AI</p>
        </div>
        <AiQuotaBadge quota={quota} />
      </div>
      <div className="grid grid-cols-1 gap-6 lg:grid-cols-12">
        <div className="space-y-6 lg:col-span-4">
          <LetterGeneratorForm
            tenantId={tenantId}
            canGenerate={quota.data?.can_generate === true}
            onLetter={setLetter}
            onCaseType={setCaseType}
          />
          <PlaceholderList caseType={caseType} />
        </div>
        <div className="lg:col-span-5">
          <LetterPreview text={letter} />
        </div>
        <div className="lg:col-span-3">
          <GenerationHistoryList tenantId={tenantId} onOpen={setLetter} />
        </div>
      </div>
    </section>
  );
}

// The merge fields of the chosen case type, each copied to the clipboard by a click.

import { useQuery } from "@tanstack/react-query";
import { Check, Copy } from "lucide-react";
import { aiGetPlaceholders } from "../../api/commands";
import { Skeleton } from "../../components/Skeleton";
import { Tooltip } from "../../components/Tooltip";
import { useCopyMark } from "./useCopyMark";

export function PlaceholderList({ caseType }: { caseType: string }) {
  const placeholders = useQuery({
    queryKey: ["ai", "placeholders", caseType],
    queryFn: () => aiGetPlaceholders(caseType),
    staleTime: Infinity,
  });
  const { marked: copied, copy } = useCopyMark<string>();

  return (
    <section aria-label="Available Placeholders" className="card space-y-3 p-5">
      <div>
        <h2 className="text-lg font-semibold">Available Placeholders</h2>
        <p className="text-xs text-muted-foreground">These merge fields will be replaced with lead data in Word</p>
      </div>
      {placeholders.isPending ? (
        <div className="space-y-2" aria-busy="true">
          {Array.from({ length: 5 }, (_, i) => (
            <Skeleton key={i} className="h-8 w-full" />
          ))}
        </div>
      ) : (
        <ul className="max-h-[400px] space-y-1 overflow-y-auto">
          {(placeholders.data ?? []).map((item) => (
            <li key={item.placeholder}>
              <Tooltip label={item.description} side="left">
                <button
                  type="button"
                  className="flex w-full items-center justify-between gap-2 rounded-md px-2 py-1.5 text-left hover:bg-accent"
                  onClick={() => void copy(item.placeholder, item.placeholder)}
                >
                  <code className="rounded bg-muted px-1.5 py-0.5 font-mono text-xs">{item.placeholder}</code>
                  {copied === item.placeholder ? (
                    <Check className="h-4 w-4 text-green-600" aria-label="Copied" />
                  ) : (
                    <Copy className="h-4 w-4 text-muted-foreground" aria-hidden />
                  )}
                </button>
              </Tooltip>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

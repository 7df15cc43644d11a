// The AI letter quota of the current tenant: generations used this period against the limit,
// what remains and the day it resets.

import { useQuery } from "@tanstack/react-query";
import { WandSparkles } from "lucide-react";
import { aiGetQuota } from "../../api/commands";
import { UsageRow } from "../../components/usage/UsageRow";
import { parseDateKey } from "../../components/filters/DatePicker";
import { countOf } from "../../lib/format";
import { CardSkeleton, UsageCard, ValueLine } from "./UsageCard";

/** A reset date "YYYY-MM-DD" as that calendar day in the platform's default short form. */
export function resetDay(text: string): string {
  return parseDateKey(text)?.toLocaleDateString() ?? text;
}

export function AiQuotaCard({ tenantId }: { tenantId: string }) {
  const quota = useQuery({
    queryKey: ["ai", "quota", tenantId],
    queryFn: () => aiGetQuota(tenantId),
    enabled: tenantId !== "",
  });
  if (quota.isLoading) return <CardSkeleton label="AI Letter Generation" />;
  const data = quota.data;
  return (
    <UsageCard title="AI Letter Generation" subtitle="Mail merge letter templates" icon={WandSparkles} color="violet">
      <UsageRow
        label="This Period"
        used={data?.generations_used}
        limit={data ? (data.generations_limit ?? null) : undefined}
      />
      <ValueLine label="Remaining" value={data && data.remaining === null ? "Unlimited" : countOf(data?.remaining ?? 0, "generation")} />
      {data?.next_reset_at && <ValueLine small label="Resets" value={resetDay(data.next_reset_at)} />}
    </UsageCard>
  );
}

// The tenant's remaining AI generations as a badge, with the reset day in its tooltip.

import type { UseQueryResult } from "@tanstack/react-query";
import type { QuotaStatus } from "../../api/types";
import { Badge } from "../../components/Badge";
import { Spinner } from "../../components/Spinner";
import { Tooltip } from "../../components/Tooltip";
import { countOf, formatCount } from "../../lib/format";
import { resetDay } from "../dashboard/AiQuotaCard";

export function AiQuotaBadge({ quota }: { quota: UseQueryResult<QuotaStatus> }) {
  if (quota.isLoading) {
    return (
      <Badge variant="secondary" className="gap-1">
        <Spinner className="h-3 w-3" />
        Loading...
      </Badge>
    );
  }
  const data = quota.data;
  if (!data) {
    return (
      <Tooltip label="Failed to load quota status" side="bottom">
        <Badge variant="destructive" tabIndex={0}>
          Error
        </Badge>
      </Tooltip>
    );
  }
  const unlimited = data.generations_limit === null || data.remaining === null;
  const first = unlimited
    ? "Your plan sets no limit on AI generations"
    : data.can_generate
      ? `You have ${countOf(data.remaining, "AI generation")} remaining`
      : "Quota exhausted. Resets every 6 months.";
  const resets = `Resets: ${data.next_reset_at ? resetDay(data.next_reset_at) : "N/A"}`;
  return (
    <Tooltip
      side="bottom"
      label={
        <span className="block text-left">
          <span className="block">{first}</span>
          <span className="block">{resets}</span>
        </span>
      }
    >
      <Badge variant={data.can_generate ? "default" : "secondary"} tabIndex={0}>
        {unlimited ? "Unlimited generations" : `${formatCount(data.remaining)} / ${countOf(data.generations_limit, "generation")}`}
      </Badge>
    </Tooltip>
  );
}

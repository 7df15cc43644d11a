// The first page after sign-in: the tenant's usage of the day and the month against its plan,
// the AI letter quota, the cloud storage state with its activation, and the newest claims. It
// only reads, apart from the activation. Until the statistics arrive the page is a skeleton;
// once they fail it shows zeros and "Not available".

import { useQuery } from "@tanstack/react-query";
import { Calendar, Download, FileCheck, Mail, MapPin, Sparkles, TrendingUp } from "lucide-react";
import { getDashboardStats } from "../../api/commands";
import type { DashboardStats } from "../../api/types";
import { useAuth } from "../../auth/AuthProvider";
import { QuotaCard } from "../../components/usage/QuotaCard";
import { StatCard } from "../../components/usage/StatCard";
import { UsageRow } from "../../components/usage/UsageRow";
import { AiQuotaCard } from "./AiQuotaCard";
import { DashboardSkeleton } from "./DashboardSkeleton";
import { RecentClaims } from "./RecentClaims";
import { StorageCard } from "./StorageCard";
import { UsageCard } from "./UsageCard";

type LimitKey = {
  [K in keyof DashboardStats]-?: K extends `${string}limit` ? K : never;
}[keyof DashboardStats];

export function DashboardPage() {
  const stats = useQuery({ queryKey: ["dashboard-stats"], queryFn: getDashboardStats });
  const tenantId = useAuth().tenant?.id ?? "";
  if (stats.isPending) return <DashboardSkeleton />;

  const data = stats.data;
  // Without an answer there is nothing to tell; an empty limit in an answer means none.
  const limit = (key: LimitKey) => (data ? (data[key] ?? null) : undefined);
  const usageRows = (used: [number | null | undefined, number | null | undefined], limits: [LimitKey, LimitKey]) => (
    <>
      <UsageRow label="Daily" used={used[0]} limit={limit(limits[0])} />
      <UsageRow label="Monthly" used={used[1]} limit={limit(limits[1])} />
    </>
  );

  return (
    <section aria-label="Dashboard" className="space-y-6 p-8">
      <div>
        <h1 className="text-3xl font-bold tracking-tight">Dashboard</h1>
        <p className="mt-1 text-muted-foreground">Overview of your lead activity</p>
      </div>

      <div className="grid grid-cols-1 gap-6 md:grid-cols-2 xl:grid-cols-4">
        <StatCard title="Total Claimed" value={data?.total_claimed} icon={FileCheck} color="blue" />
        <QuotaCard title="Daily Claims" used={data?.claimed_today} limit={data?.daily_limit} icon={Calendar} color="green" />
        <QuotaCard
          title="Monthly Claims"
          used={data?.claimed_this_month}
          limit={data?.monthly_limit}
          icon={TrendingUp}
          color="purple"
        />
        <QuotaCard
          title="Exports Today"
          used={data?.exports_today}
          limit={data?.exports_daily_limit}
          icon={Download}
          color="amber"
        />
      </div>

      <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
        <UsageCard title="Lead Enrichments" subtitle="Property & owner data lookups" icon={Sparkles} color="cyan">
          {usageRows(
            [data?.enrichments_today, data?.enrichments_this_month],
            ["enrichments_daily_limit", "enrichments_monthly_limit"],
          )}
        </UsageCard>
        <UsageCard title="Address Validations" subtitle="Google API address verification" icon={MapPin} color="rose">
          {usageRows(
            [data?.validations_today, data?.validations_this_month],
            ["validations_daily_limit", "validations_monthly_limit"],
          )}
        </UsageCard>
      </div>

      <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
        <AiQuotaCard tenantId={tenantId} />
        <StorageCard />
      </div>

      <div className="grid grid-cols-1 gap-6 lg:grid-cols-2">
        <UsageCard title="USPS Presort" subtitle="Bulk mail sorting & IMB barcodes" icon={Mail} color="blue">
          {usageRows(
            [data?.presorts_today, data?.presorts_this_month],
            ["presorts_daily_limit", "presorts_monthly_limit"],
          )}
        </UsageCard>
        <div />
      </div>

      <RecentClaims />
    </section>
  );
}

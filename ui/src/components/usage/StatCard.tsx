import type { LucideIcon } from "lucide-react";
import { formatCount } from "../../lib/format";
import { CARD_TILE, type CardColor } from "./cardColors";

export interface StatCardProps {
  title: string;
  value: number | null | undefined;
  icon: LucideIcon;
  color: CardColor;
}

export function StatCard({ title, value, icon: Icon, color }: StatCardProps) {
  return (
    <div className="card p-6">
      <div className={`flex h-12 w-12 items-center justify-center rounded-lg ${CARD_TILE[color]}`}>
        <Icon className="h-6 w-6" aria-hidden />
      </div>
      <div className="mt-4 text-3xl font-bold tabular-nums">{formatCount(value)}</div>
      <div className="mt-1 text-sm text-muted-foreground">{title}</div>
    </div>
  );
}

import { cn } from "../../lib/cn";

/** An 8 px rounded track in `muted`, filled to `share` percent. */
export function UsageBar({ share, fillClass }: { share: number; fillClass: string }) {
  return (
    <div className="h-2 w-full overflow-hidden rounded-full bg-muted" role="presentation">
      <div
        data-testid="usage-bar-fill"
        className={cn("h-full rounded-full transition-all", fillClass)}
        style={{ width: `${share}%` }}
      />
    </div>
  );
}

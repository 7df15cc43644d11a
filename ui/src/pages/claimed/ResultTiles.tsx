// The counts of a finished run, one tile each.

import { formatCount } from "../../lib/format";
import { cn } from "../../lib/cn";

export interface Tile {
  label: string;
  value: number;
  colour?: string;
}

export function ResultTiles({ tiles }: { tiles: Tile[] }) {
  return (
    <dl className={cn("grid gap-2", tiles.length > 3 ? "grid-cols-5" : "grid-cols-3")}>
      {tiles.map((tile) => (
        <div key={tile.label} className="flex flex-col-reverse rounded-lg border border-border bg-muted/40 p-2 text-center">
          <dt className="text-xs text-muted-foreground">{tile.label}</dt>
          <dd className={cn("text-xl font-semibold", tile.colour)}>{formatCount(tile.value)}</dd>
        </div>
      ))}
    </dl>
  );
}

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
    <dl className="grid gap-2" style={{ gridTemplateColumns: `repeat(${tiles.length}, minmax(0, 1fr))` }}>
      {tiles.map((tile) => (
        <div key={tile.label} className="flex flex-col-reverse rounded-lg border border-border bg-muted/40 p-2 text-center">
          <dt className="text-xs text-muted-foreground">{tile.label}</dt>
          <dd className={cn("text-xl font-semibold", tile.colour)}>{formatCount(tile.value)}</dd>
        </div>
      ))}
    </dl>
  );
}

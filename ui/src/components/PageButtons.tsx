// Previous / "Page N of M" / Next under a paged table. `total`, when known, follows the page
// text as " (N total)".
import { ChevronLeft, ChevronRight } from "lucide-react";
import { formatCount } from "../lib/format";
import { Button } from "./Button";

export function PageButtons({
  pageIndex,
  pageCount,
  total,
  onPage,
}: {
  pageIndex: number;
  pageCount: number;
  total?: number;
  onPage: (pageIndex: number) => void;
}) {
  return (
    <>
      <Button variant="outline" className="px-3 py-1.5" disabled={pageIndex === 0} onClick={() => onPage(pageIndex - 1)}>
        <ChevronLeft className="h-4 w-4" aria-hidden />
        Previous
      </Button>
      <span>
        Page {pageIndex + 1} of {Math.max(pageCount, 1)}
        {total !== undefined && ` (${formatCount(total)} total)`}
      </span>
      <Button
        variant="outline"
        className="px-3 py-1.5"
        disabled={pageIndex >= pageCount - 1}
        onClick={() => onPage(pageIndex + 1)}
      >
        Next
        <ChevronRight className="h-4 w-4" aria-hidden />
      </Button>
    </>
  );
}

// The letter shown: empty until one is generated or picked from the history; then the text
// with copying and saving as a Word document.

import { Check, Copy, Download, FileText } from "lucide-react";
import { Button } from "../../components/Button";
import { saveLetter } from "./saveLetter";
import { useCopyMark } from "./useCopyMark";

export function LetterPreview({ text }: { text: string | null }) {
  const { marked, copy } = useCopyMark<"letter">();
  const copied = marked === "letter";

  if (text === null) {
    return (
      <section aria-label="Preview" className="card space-y-3 p-5">
        <h2 className="text-lg font-semibold">Preview</h2>
        <div className="flex h-[400px] flex-col items-center justify-center gap-2 rounded-lg border-2 border-dashed border-border text-center">
          <FileText className="h-10 w-10 text-muted-foreground" aria-hidden />
          <p className="font-medium">Your generated letter will appear here</p>
          <p className="text-sm text-muted-foreground">Select a case type and click Generate to create a letter</p>
        </div>
      </section>
    );
  }

  return (
    <section aria-label="Generated Letter" className="card space-y-3 p-5">
      <div className="flex items-center justify-between gap-2">
        <h2 className="text-lg font-semibold">Generated Letter</h2>
        <div className="flex gap-2">
          <Button variant="outline" className="px-3 py-1.5" onClick={() => void saveLetter(text)}>
            <Download className="h-4 w-4" aria-hidden />
            Download
          </Button>
          <Button variant="outline" className="px-3 py-1.5" onClick={() => void copy(text, "letter")}>
            {copied ? <Check className="h-4 w-4" aria-hidden /> : <Copy className="h-4 w-4" aria-hidden />}
            {copied ? "Copied!" : "Copy"}
          </Button>
        </div>
      </div>
      <pre
        data-testid="letter-text"
        className="max-h-[500px] overflow-y-auto rounded-lg bg-muted p-4 font-mono text-sm break-words whitespace-pre-wrap"
      >
        {text}
      </pre>
      <p className="text-xs text-muted-foreground">
        Copy this content and paste it into Microsoft Word. Use Mail Merge to replace the placeholders with your lead
        data.
      </p>
    </section>
  );
}

// The letter text as a Word document: one paragraph per line; "#" headings (one to six, then
// white space) as one bold run of 28 - 2 x level half-points with room around it, "**bold**"
// pieces of other lines as bold runs. Everything else keeps the writer's defaults.

import { Document, Packer, Paragraph, TextRun } from "docx";

const HEADING = /^(#{1,6})\s+(.*)$/s;
const BOLD_PIECE = /\*\*(.+?)\*\*/gs;

interface RunSpec {
  text: string;
  bold?: boolean;
  size?: number;
}

/** The runs of one ordinary line: plain text between the bold pieces. */
export function lineRuns(line: string): RunSpec[] {
  const runs: RunSpec[] = [];
  let rest = 0;
  for (const match of line.matchAll(BOLD_PIECE)) {
    if (match.index > rest) runs.push({ text: line.slice(rest, match.index) });
    runs.push({ text: match[1], bold: true });
    rest = match.index + match[0].length;
  }
  if (rest < line.length || runs.length === 0) runs.push({ text: line.slice(rest) });
  return runs;
}

function run({ text, bold, size }: RunSpec): TextRun {
  return new TextRun({
    text,
    ...(bold ? { bold: true, boldComplexScript: true } : {}),
    ...(size ? { size, sizeComplexScript: size } : {}),
  });
}

export function letterParagraph(line: string): Paragraph {
  const heading = HEADING.exec(line);
  if (heading) {
    const size = 28 - 2 * heading[1].length;
    return new Paragraph({ children: [run({ text: heading[2], bold: true, size })], spacing: { before: 200, after: 100 } });
  }
  return new Paragraph({ children: lineRuns(line).map(run) });
}

/** The DOCX bytes of the letter. */
export async function letterDocx(text: string): Promise<Uint8Array> {
  const document = new Document({ sections: [{ children: text.split("\n").map(letterParagraph) }] });
  return new Uint8Array(await Packer.toArrayBuffer(document));
}

/** "letter-template-" and the UTC date of `now` ("yyyy-MM-dd"), ".docx". */
export function letterFileName(now: Date = new Date()): string {
  return `letter-template-${now.toISOString().slice(0, 10)}.docx`;
}

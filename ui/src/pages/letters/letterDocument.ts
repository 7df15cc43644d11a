// The letter text as a Word document: paragraphs are separated by blank lines, and a single
// line break stays a line break inside its paragraph (the model wraps its lines mid-sentence);
// a "#" heading line (one to six, then white space) is a paragraph of its own, one bold run of
// 28 - 2 x level half-points with room around it; "**bold**" pieces of other lines are bold
// runs. Everything else keeps the writer's defaults.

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

function run({ text, bold, size }: RunSpec, lineBreak = false): TextRun {
  return new TextRun({
    text,
    ...(lineBreak ? { break: 1 } : {}),
    ...(bold ? { bold: true, boldComplexScript: true } : {}),
    ...(size ? { size, sizeComplexScript: size } : {}),
  });
}

function headingParagraph(heading: RegExpExecArray): Paragraph {
  const size = 28 - 2 * heading[1].length;
  return new Paragraph({ children: [run({ text: heading[2], bold: true, size })], spacing: { before: 200, after: 100 } });
}

/** Lines of one paragraph, each after the first on a new line of it. */
function bodyParagraph(lines: readonly string[]): Paragraph {
  return new Paragraph({ children: lines.flatMap((line, index) => lineRuns(line).map((spec, at) => run(spec, index > 0 && at === 0))) });
}

export function letterParagraphs(text: string): Paragraph[] {
  const paragraphs: Paragraph[] = [];
  for (const block of text.replace(/\r\n?/g, "\n").split(/\n(?:[ \t]*\n)+/)) {
    let lines: string[] = [];
    const flush = () => {
      if (lines.length > 0) paragraphs.push(bodyParagraph(lines));
      lines = [];
    };
    for (const line of block.split("\n")) {
      const heading = HEADING.exec(line);
      if (!heading) {
        lines.push(line);
        continue;
      }
      flush();
      paragraphs.push(headingParagraph(heading));
    }
    flush();
  }
  return paragraphs;
}

/** The DOCX bytes of the letter. */
export async function letterDocx(text: string): Promise<Uint8Array> {
  const document = new Document({ sections: [{ children: letterParagraphs(text) }] });
  return new Uint8Array(await Packer.toArrayBuffer(document));
}

/** "letter-template-" and the UTC date of `now` ("yyyy-MM-dd"), ".docx". */
export function letterFileName(now: Date = new Date()): string {
  return `letter-template-${now.toISOString().slice(0, 10)}.docx`;
}

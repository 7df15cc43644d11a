import { unzipSync, strFromU8 } from "fflate";
import { describe, expect, it } from "vitest";
import { letterDocx, letterFileName } from "../../src/pages/letters/letterDocument";

const W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

interface Run {
  text: string;
  bold: boolean;
  boldCs: boolean;
  size: string | null;
  sizeCs: string | null;
}
interface Para {
  runs: Run[];
  before: string | null;
  after: string | null;
}

/** The paragraphs of the body of word/document.xml, read back from the DOCX bytes. */
async function paragraphs(text: string): Promise<Para[]> {
  const files = unzipSync(await letterDocx(text));
  const xml = new DOMParser().parseFromString(strFromU8(files["word/document.xml"]), "application/xml");
  const body = xml.getElementsByTagNameNS(W, "body")[0];
  const attr = (el: Element | undefined, name: string) => el?.getAttributeNS(W, name) ?? el?.getAttribute(`w:${name}`) ?? null;
  const child = (el: Element, name: string) => Array.from(el.children).find((c) => c.localName === name);
  const on = (el: Element | undefined) => el !== undefined && attr(el, "val") !== "false" && attr(el, "val") !== "0";
  return Array.from(body.children)
    .filter((el) => el.localName === "p")
    .map((p) => {
      const spacing = child(p, "pPr") && child(child(p, "pPr")!, "spacing");
      return {
        before: attr(spacing, "before"),
        after: attr(spacing, "after"),
        runs: Array.from(p.children)
          .filter((el) => el.localName === "r")
          .map((r) => {
            const props = child(r, "rPr");
            const prop = (name: string) => (props ? child(props, name) : undefined);
            return {
              text: Array.from(r.children)
                .filter((el) => el.localName === "t")
                .map((t) => t.textContent)
                .join(""),
              bold: on(prop("b")),
              boldCs: on(prop("bCs")),
              size: attr(prop("sz"), "val"),
              sizeCs: attr(prop("szCs"), "val"),
            };
          }),
      };
    });
}

const plain = (text: string): Run => ({ text, bold: false, boldCs: false, size: null, sizeCs: null });
const bold = (text: string): Run => ({ text, bold: true, boldCs: true, size: null, sizeCs: null });
const heading = (text: string, size: number): Para => ({
  runs: [{ text, bold: true, boldCs: true, size: String(size), sizeCs: String(size) }],
  before: "200",
  after: "100",
});
const para = (...runs: Run[]): Para => ({ runs, before: null, after: null });

describe("letter document", () => {
  it("makes a paragraph per heading line and per block between blank lines; headings bold at 28 - 2 x level half-points", async () => {
    const text = ["# Notice", "## Your Case", "###### Small", "####### Seven", "", "#Tight", "", "Dear {{first_name}},", "", "Regards"].join("\n");
    expect(await paragraphs(text)).toEqual([
      heading("Notice", 26),
      heading("Your Case", 24),
      heading("Small", 16),
      para(plain("####### Seven")),
      para(plain("#Tight")),
      para(plain("Dear {{first_name}},")),
      para(plain("Regards")),
    ]);
  });

  it("keeps a single line break inside its paragraph as a break, not a new paragraph", async () => {
    const text = "We write about the case filed\nagainst you on **March 3**.\r\n\nSincerely,\nMaria Lopez";
    expect(await paragraphs(text)).toEqual([
      para(plain("We write about the case filed"), plain("against you on "), bold("March 3"), plain(".")),
      para(plain("Sincerely,"), plain("Maria Lopez")),
    ]);
    const xml = strFromU8(unzipSync(await letterDocx(text))["word/document.xml"]);
    expect(xml.match(/<w:br\/>/g)).toHaveLength(2);
  });

  it.each([
    ["a **word** in the middle", [plain("a "), bold("word"), plain(" in the middle")]],
    ["**one** and **two**", [bold("one"), plain(" and "), bold("two")]],
    ["****", [plain("****")]],
    ["a lone ** stays", [plain("a lone ** stays")]],
    ["**start** only", [bold("start"), plain(" only")]],
  ])("reads the bold pieces of %j", async (line, runs) => {
    expect(await paragraphs(line)).toEqual([para(...runs)]);
  });

  it("keeps the asterisks of a heading's text in its one bold run", async () => {
    expect(await paragraphs("### **Important**")).toEqual([heading("**Important**", 22)]);
  });

  it("takes any run of blank lines as one paragraph break and keeps the text of every line in order", async () => {
    const result = await paragraphs("one\n\n \n\ntwo\nthree");
    expect(result.map((p) => p.runs.map((r) => r.text).join("|"))).toEqual(["one", "two|three"]);
  });

  it("proposes the name by the UTC date", () => {
    // 31 December, 23:30 in New York is already 1 January in UTC.
    expect(letterFileName(new Date("2026-12-31T23:30:00-05:00"))).toBe("letter-template-2027-01-01.docx");
    expect(letterFileName(new Date("2026-06-12T00:10:00Z"))).toBe("letter-template-2026-06-12.docx");
  });
});

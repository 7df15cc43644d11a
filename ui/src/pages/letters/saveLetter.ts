// "Download" of the AI Letters page: the save dialog, the document, the file, and a message
// box with the outcome. A cancelled dialog ends it silently.

import { errorText } from "../../api/bridge";
import { messageBox, saveFileDialog, writeFile } from "../../lib/shellFiles";
import { letterDocx, letterFileName } from "./letterDocument";

const FILTERS = [
  { name: "Word Documents", extensions: ["docx"] },
  { name: "All Files", extensions: ["*"] },
];

export async function saveLetter(text: string): Promise<void> {
  try {
    const path = await saveFileDialog(letterFileName(), FILTERS);
    if (!path) return;
    await writeFile(path, await letterDocx(text));
    await messageBox(`Document saved to: ${path}`);
  } catch (error) {
    console.error("Failed to save file:", error);
    await messageBox(`Failed to save file: ${errorText(error)}`).catch(() => {});
  }
}

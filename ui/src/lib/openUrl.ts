// Hands a URL to the shell's opener, which opens it with the desktop's default handler.

import { invoke } from "../api/bridge";

export async function openUrl(url: string): Promise<void> {
  try {
    await invoke<null>("plugin:opener|open_url", { url });
  } catch (error) {
    console.error("Failed to open URL:", error);
  }
}

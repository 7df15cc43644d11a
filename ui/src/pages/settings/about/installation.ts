// What the About tab offers per installation type: the self-update where the shell can
// install one, else the release page, the package of the type and the command that installs it.

export const REPOSITORY_URL = "https://github.com/zizivido/zizivido-browser";

const SELF_UPDATING = new Set(["appimage", "macos", "windows"]);

export function canSelfUpdate(installationType: string): boolean {
  return SELF_UPDATING.has(installationType);
}

export function releasePageUrl(version: string): string {
  return `${REPOSITORY_URL}/releases/tag/v${version}`;
}

export interface PackageDownload {
  label: string;
  url: string;
}

/** The package of this version for the installation type, when one is published. */
export function packageDownload(installationType: string, version: string): PackageDownload | null {
  const files = `${REPOSITORY_URL}/releases/download/v${version}`;
  if (installationType === "deb") return { label: "Download .deb", url: `${files}/Zizivido.Browser_${version}_amd64.deb` };
  if (installationType === "rpm") return { label: "Download .rpm", url: `${files}/Zizivido.Browser-${version}-1.x86_64.rpm` };
  return null;
}

/** The command that installs the package of a packaged installation; none for any other. */
export function manualInstallCommand(installationType: string): string | null {
  if (installationType === "deb") return "sudo dpkg -i <file>.deb";
  if (installationType === "rpm") return "sudo rpm -U <file>.rpm";
  return null;
}

export function manualUpdateNotice(installationType: string): string {
  // A program started from a build folder or an unknown place has no installation type to name.
  const which = manualInstallCommand(installationType) ? `${installationType.toUpperCase()} installations` : "this installation";
  return `Auto-update is not available for ${which}. Please download and install the update manually.`;
}

const MEGABYTE = 1_048_576;

/** "{received} MB / {total} MB", or "{received} MB downloaded" while the total is unknown. */
export function downloadProgressText(received: number, total: number | null): string {
  const mb = (bytes: number) => (bytes / MEGABYTE).toFixed(1);
  return `${mb(received)} MB ` + (total ? `/ ${mb(total)} MB` : "downloaded");
}

/** How full the bar is, 0 to 100; empty while the total is unknown. */
export function downloadPercent(received: number, total: number | null): number {
  return total ? Math.min(100, (received / total) * 100) : 0;
}

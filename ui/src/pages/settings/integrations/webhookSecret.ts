// A new webhook signing secret: 32 bytes of the web view's cryptographic random source, each
// written as two lower-case hexadecimal digits.

export function generateWebhookSecret(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(32));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

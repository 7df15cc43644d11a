// Small marks of the integration panels.

export function ActiveBadge() {
  return <span className="badge bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300">Active</span>;
}

export function SoonBadge() {
  return <span className="badge bg-secondary text-secondary-foreground">Soon</span>;
}

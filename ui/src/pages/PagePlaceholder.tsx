import { Construction } from "lucide-react";

/** Stands in for a page that is not built yet, and says so. */
export function PagePlaceholder({ title }: { title: string }) {
  return (
    <section className="mx-auto flex w-full max-w-5xl flex-col gap-6 p-8">
      <h1 className="text-2xl font-bold tracking-tight">{title}</h1>
      <div className="card flex flex-col items-center gap-3 px-6 py-16 text-center">
        <div className="flex h-12 w-12 items-center justify-center rounded-full bg-muted text-muted-foreground">
          <Construction className="h-6 w-6" aria-hidden />
        </div>
        <p className="text-base font-medium">This page is not built yet.</p>
        <p className="max-w-sm text-sm text-muted-foreground">
          The {title} page will appear here in a later version of Zizivido.
        </p>
      </div>
    </section>
  );
}

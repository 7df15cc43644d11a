import { FileSearch } from "lucide-react";

/** The page shown in the main window; for now it carries only the product's name. */
export function AppRoot() {
  return (
    <main className="flex min-h-screen items-center justify-center bg-background p-6">
      <div className="card w-full max-w-md p-8 text-center">
        <div className="mx-auto flex h-12 w-12 items-center justify-center rounded-lg bg-primary text-primary-foreground">
          <FileSearch className="h-6 w-6" aria-hidden />
        </div>
        <h1 className="mt-4 text-2xl font-bold">Zizivido Browser</h1>
        <p className="mt-2 text-sm text-muted-foreground">
          A lead management application for browsing and claiming docket leads
        </p>
      </div>
    </main>
  );
}

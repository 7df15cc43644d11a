import { Spinner } from "../components/Spinner";

/** Shown while the session is read or a sign-in runs. */
export function LoadingView() {
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-gray-900 text-gray-300">
      <Spinner className="h-10 w-10 text-blue-500" />
      <p className="text-sm">Loading...</p>
    </main>
  );
}

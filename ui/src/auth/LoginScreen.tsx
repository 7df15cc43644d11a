// The sign-in screen, in fixed dark colours whatever the theme. Signing up runs the same
// sign-in: registration happens on the identity provider's own pages.

import { FileText, LogIn } from "lucide-react";
import { useState } from "react";
import { errorText } from "../api/bridge";
import { preloadSignedIn } from "../app/signedInFrame";
import { Spinner } from "../components/Spinner";
import { useAppStore } from "../store/appStore";
import { useAuth } from "./AuthProvider";

export function LoginScreen() {
  const { login, isLoading, error } = useAuth();
  const [lastFailure, setLastFailure] = useState<string | null>(null);
  const shownError = error ?? lastFailure;

  const signIn = () => {
    // The signed-in frame loads while the user is at the provider's page.
    preloadSignedIn(useAppStore.getState().currentView).catch((reason) =>
      console.error("Failed to load the signed-in interface:", reason),
    );
    login().then(
      () => setLastFailure(null),
      (reason) => setLastFailure(errorText(reason)),
    );
  };

  return (
    <main className="flex min-h-screen items-center justify-center bg-gray-950 bg-[radial-gradient(ellipse_at_top,rgba(37,99,235,0.18),transparent_60%)] p-6 text-gray-100">
      <div className="w-full max-w-sm rounded-2xl border border-gray-800 bg-gray-900/90 p-8 shadow-2xl shadow-black/40">
        <div className="flex flex-col items-center text-center">
          <div className="flex h-14 w-14 items-center justify-center rounded-full bg-blue-600 text-white shadow-lg shadow-blue-600/30">
            <FileText className="h-7 w-7" aria-hidden />
          </div>
          <h1 className="mt-5 text-2xl font-bold tracking-tight text-white">Zizivido</h1>
          <p className="mt-1 text-sm text-gray-400">Court lead management system</p>
        </div>

        {shownError && (
          <div
            role="alert"
            className="mt-6 rounded-lg border border-red-500/40 bg-red-500/10 px-4 py-3 text-sm text-red-300"
          >
            {shownError}
          </div>
        )}

        <button
          type="button"
          onClick={signIn}
          disabled={isLoading}
          className="mt-6 flex w-full items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-2.5 text-sm font-semibold text-white shadow-sm hover:bg-blue-500 focus-visible:ring-2 focus-visible:ring-blue-400 focus-visible:ring-offset-2 focus-visible:ring-offset-gray-900 focus-visible:outline-none disabled:cursor-not-allowed disabled:opacity-60"
        >
          {isLoading ? (
            <>
              <Spinner className="h-4 w-4" />
              Signing in...
            </>
          ) : (
            <>
              <LogIn className="h-4 w-4" aria-hidden />
              Sign in
            </>
          )}
        </button>

        <p className="mt-4 text-center text-sm text-gray-400">
          Don't have an account?{" "}
          <button
            type="button"
            onClick={signIn}
            disabled={isLoading}
            className="font-medium text-blue-400 hover:text-blue-300 hover:underline disabled:opacity-60"
          >
            Sign up
          </button>
        </p>

        <div className="mt-6 border-t border-gray-800 pt-5">
          <p className="text-center text-xs leading-relaxed text-gray-500">
            By signing in, you agree to our Terms of Service and Privacy Policy
          </p>
        </div>
      </div>
    </main>
  );
}

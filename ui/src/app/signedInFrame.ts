// The signed-in frame, loaded after the first screen like the pages it holds.

import { lazyNamed } from "./lazyNamed";
import { pageForView } from "./pageForView";

export const AppLayout = lazyNamed(() => import("../layout/AppLayout"), "AppLayout");

/** Starts loading the frame and the page of `view`, so that they are there once a sign-in ends. */
export function preloadSignedIn(view: string): Promise<void> {
  return Promise.all([AppLayout.preload(), pageForView(view).preload()]).then(() => undefined);
}

// A component from a module that is loaded when the component is first shown (or preloaded),
// so that the first screen waits neither for loading nor for evaluating it. Show it inside
// <Suspense>; once its module has loaded, it renders at once without the fallback.

import { lazy, type ComponentType, type LazyExoticComponent } from "react";

export type LazyComponent<P extends object> = LazyExoticComponent<ComponentType<P>> & {
  /** Loads the module; a failed load is tried again by the next call or render. */
  preload: () => Promise<void>;
};

type Loaded<P extends object> = { default: ComponentType<P> };

export function lazyNamed<P extends object, K extends string>(
  load: () => Promise<Record<K, ComponentType<P>>>,
  name: K,
): LazyComponent<P> {
  let loaded: ComponentType<P> | undefined;
  let loading: Promise<ComponentType<P>> | undefined;
  const preload = () =>
    (loading ??= load().then(
      (module) => (loaded = module[name]),
      (reason: unknown) => {
        loading = undefined;
        throw reason;
      },
    ));
  const component = lazy(() => {
    // React takes a thenable that answers at once as loaded, and skips the fallback.
    const ready = loaded;
    if (ready) return { then: (resolve: (module: Loaded<P>) => void) => resolve({ default: ready }) } as Promise<Loaded<P>>;
    return preload().then((c) => ({ default: c }));
  });
  return Object.assign(component, { preload: () => preload().then(() => undefined) });
}

// The page as a whole. A reload starts every store, cache and page afresh; only local storage
// survives. Kept behind an object so tests can watch it (jsdom cannot navigate).

export const page = {
  reload(): void {
    window.location.reload();
  },
};

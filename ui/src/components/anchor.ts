// Positions for layers that float beside an element (tooltips, menus). They are placed fixed
// from the element's box so that a clipping ancestor (the narrow sidebar) cannot cut them off.

export interface AnchorBox {
  top: number;
  right: number;
  bottom: number;
  left: number;
  height: number;
  width: number;
}

export function anchorBox(element: Element): AnchorBox {
  const { top, right, bottom, left, height, width } = element.getBoundingClientRect();
  return { top, right, bottom, left, height, width };
}

// A schematic of Pennsylvania's 67 counties for the heat map: one straight-edged shape per
// county, placed roughly where the county lies, in a 740 by 360 view box (x 40 to 720, y 10 to
// 340). Nearly all are rectangles; it is not the state's true outline, but they leave no gap
// between them (a gap shows the page through the map). The names are the texts matched against
// the filing counts' labels.

export interface CountyShape {
  name: string;
  path: string;
}

type Box = readonly [x1: number, y1: number, x2: number, y2: number];

const rect = ([x1, y1, x2, y2]: Box) => `M${x1},${y1} L${x2},${y1} L${x2},${y2} L${x1},${y2} Z`;

// West to east, north to south; a text is a path of its own.
const COUNTIES: readonly (readonly [string, Box | string])[] = [
  ["Erie", [40, 10, 120, 50]],
  ["Crawford", "M120,10 L180,10 L180,60 L120,60 L120,50 Z"],
  ["Warren", [180, 10, 240, 60]],
  ["McKean", [240, 10, 300, 60]],
  ["Potter", [300, 10, 360, 60]],
  ["Tioga", [360, 10, 430, 60]],
  ["Bradford", [430, 10, 515, 60]],
  ["Susquehanna", [515, 10, 600, 60]],
  ["Wayne", [600, 10, 660, 100]],
  ["Pike", "M660,10 L700,30 L700,120 L660,100 Z"],
  ["Mercer", [40, 50, 120, 110]],
  ["Venango", [120, 60, 180, 110]],
  ["Forest", [180, 60, 230, 110]],
  ["Elk", [230, 60, 290, 120]],
  ["Cameron", [290, 60, 340, 110]],
  ["Clinton", [340, 60, 400, 130]],
  ["Lycoming", [400, 60, 480, 130]],
  ["Sullivan", [480, 60, 530, 110]],
  ["Wyoming", [530, 60, 565, 110]],
  ["Lackawanna", [565, 60, 600, 120]],
  ["Monroe", "M600,100 L660,100 L700,120 L700,160 L600,160 Z"],
  ["Lawrence", [40, 110, 80, 160]],
  ["Butler", [80, 110, 140, 170]],
  ["Clarion", [140, 110, 190, 150]],
  ["Jefferson", [190, 110, 230, 165]],
  ["Clearfield", [230, 120, 290, 180]],
  ["Centre", "M290,110 L340,110 L340,130 L400,130 L400,160 L290,160 Z"],
  ["Union", [400, 130, 460, 160]],
  ["Snyder", "M420,160 L460,160 L460,200 L440,200 L440,195 L430,195 Z"],
  ["Montour", [480, 110, 510, 130]],
  ["Northumberland", [460, 130, 510, 200]],
  ["Columbia", [510, 110, 560, 175]],
  ["Luzerne", "M560,110 L565,110 L565,120 L600,120 L600,175 L560,175 Z"],
  ["Carbon", [600, 160, 645, 200]],
  ["Northampton", [645, 160, 700, 205]],
  ["Beaver", [40, 160, 80, 230]],
  ["Allegheny", [80, 170, 140, 230]],
  ["Armstrong", [140, 150, 190, 200]],
  ["Indiana", [190, 165, 230, 235]],
  ["Cambria", [230, 180, 290, 235]],
  ["Blair", [290, 160, 330, 235]],
  ["Huntingdon", [330, 160, 380, 235]],
  ["Mifflin", "M380,160 L420,160 L430,195 L380,195 Z"],
  ["Juniata", [380, 195, 440, 235]],
  ["Perry", "M440,200 L500,200 L500,250 L470,250 L470,235 L440,235 Z"],
  ["Dauphin", [500, 200, 550, 250]],
  ["Schuylkill", "M510,175 L600,175 L600,225 L550,225 L550,200 L510,200 Z"],
  ["Lehigh", [600, 200, 645, 245]],
  ["Washington", [40, 230, 100, 280]],
  ["Westmoreland", "M140,200 L190,200 L190,280 L100,280 L100,230 L140,230 Z"],
  ["Fayette", [90, 280, 160, 340]],
  ["Somerset", "M190,235 L240,235 L240,340 L160,340 L160,280 L190,280 Z"],
  ["Bedford", [240, 235, 300, 340]],
  ["Fulton", [300, 235, 340, 340]],
  ["Franklin", [340, 235, 400, 340]],
  ["Adams", [400, 280, 470, 340]],
  ["Cumberland", [400, 235, 470, 280]],
  ["York", [470, 250, 540, 340]],
  ["Lancaster", [540, 250, 600, 340]],
  ["Lebanon", [550, 225, 600, 250]],
  ["Berks", [600, 245, 645, 290]],
  ["Bucks", [645, 205, 710, 270]],
  ["Montgomery", [645, 270, 680, 310]],
  ["Chester", [600, 290, 645, 340]],
  ["Delaware", [645, 310, 690, 340]],
  ["Philadelphia", [680, 270, 720, 310]],
  ["Greene", [40, 280, 90, 340]],
];

export const COUNTY_SHAPES: readonly CountyShape[] = COUNTIES.map(([name, shape]) => ({
  name,
  path: typeof shape === "string" ? shape : rect(shape),
}));

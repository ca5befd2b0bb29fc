// board.mjs: what the browser tests that play read off a state line's board: its removable
// pairs and whether a position lies in the board window.

// The removable pairs of a state line's board, smaller index first: equal digits or digits
// adding up to 10 with nothing but empty positions between them on a row, a column, a diagonal
// or in reading order.
export function pairs(cells, cols) {
  const out = [];
  const n = cells.length;
  const match = (a, b) => a === b || a + b === 10;
  for (let i = 0; i < n; ++i) {
    if (cells[i] === 0) continue;
    const found = new Set();
    const walk = (step, colStep) => {
      let j = i + step, c = (i % cols) + colStep;
      while (j < n && c >= 0 && c < cols && cells[j] === 0) j += step, c += colStep;
      if (j < n && c >= 0 && c < cols && match(cells[i], cells[j])) found.add(j);
    };
    let j = i + 1;
    while (j < n && cells[j] === 0) ++j;
    if (j < n && match(cells[i], cells[j])) found.add(j);
    walk(cols, 0);
    walk(cols + 1, 1);
    walk(cols - 1, -1);
    for (const k of [...found].sort((a, b) => a - b)) out.push([i, k]);
  }
  return out;
}

// A position whose centre lies inside the board window, so its tap reaches its cell.
export function inWindow(s, i) {
  const [x, y] = s.cellCenters[i] ?? [];
  const [wx, wy, ww, wh] = s.boardWindow ?? [0, 0, 0, 0];
  return x !== undefined && x > wx + 40 && x < wx + ww - 40 && y > wy + 40 && y < wy + wh - 40;
}

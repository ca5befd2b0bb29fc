// scripts.mjs: the automation scripts of the screenshot sequences (the opening, a restart, a row
// closing, the tutorial's boards, each hint shape, the hammer held, a refused pair, the undo of
// each kind of move), shared by the desktop and the browser runs.
export const returning = '{"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,' +
  '"tipsItemCount":3,"hammerItemCount":2,"levelData":null,"audioOn":true,"vibrateOn":true}';
export const tutorial = '{"privacyPass":true}';
export const undoing = returning.replace('}', ',"keepGame":true,"allowUndo":true}');

function shots(prefix, count, step) {
  const l = [];
  for (let i = 0; i < count; ++i) l.push(`frames ${step}`, `screenshot ${prefix}_${String(i).padStart(2, '0')}.png`);
  return l;
}

export const sequences = [
  // The opening at launch: 1.2 s of intro and the deal.
  {name: 'opening', record: returning, lines: [...shots('opening', 12, 8)]},
  // A restart from a stage-2 game with the expansions used up (a "+3" badge).
  {name: 'restart', record: returning, lines: [
    'wait 3', 'deal 2 5 5', 'tap 0', 'tap 1', 'wait 5', 'deal 4 1 2 3 4',
    'press expand', 'wait 2.5', 'press expand', 'wait 2.5', 'press expand', 'wait 2.5', 'press expand', 'wait 2.5',
    'press expand', 'wait 2.5', 'press settings', 'wait 1', 'screenshot restart_before.png', 'press restart',
    ...shots('restart', 14, 8)]},
  // A removal that empties a row, which closes.
  {name: 'rowclose', record: returning, lines: [
    'wait 3', 'deal 3 5 5 9 1 2 3 6 7 8', 'wait 1', 'tap 0', 'tap 1', 'wait 1',
    'screenshot rowclose_before.png', 'tap 2', 'tap 3', ...shots('rowclose', 10, 4)]},
  // The tutorial's three boards and the changes between them.
  {name: 'tutorial', record: tutorial, lines: [
    'wait 4', 'screenshot tutorial_a.png', 'tap 3', 'tap 4', 'wait 3', 'tap 7', 'tap 8', 'wait 3',
    'screenshot tutorial_a_gap.png', 'tap 0', 'tap 6', ...shots('tutorial_ab', 10, 10), 'wait 2',
    'screenshot tutorial_b.png', 'tap 2', 'tap 6', ...shots('tutorial_bc', 10, 10), 'wait 2',
    'screenshot tutorial_c.png']},
  // Each hint shape: neighbours, a gap, a column, a diagonal, a row end.
  {name: 'hints', record: returning, lines: [
    'wait 3',
    'deal 3 5 5 2 3 4 3', 'wait 1.5', 'press tips', 'wait 0.8', 'screenshot hint_neighbours.png',
    'deal 4 1 5 5 9 2 3 6 7', 'wait 1.5', 'tap 1', 'tap 2', 'wait 1', 'press tips', 'wait 0.8', 'screenshot hint_gap.png',
    'deal 3 7 1 2 7 4 5', 'wait 1.5', 'press tips', 'wait 0.8', 'screenshot hint_column.png',
  ]},
  {name: 'hints2', record: returning, lines: [
    'wait 3',
    'deal 3 8 1 3 5 2 4 9 7 6', 'wait 1.5', 'press tips', 'wait 0.8', 'screenshot hint_diagonal.png',
    'deal 3 1 2 7 3 4 1', 'wait 1.5', 'press tips', 'wait 1.2', 'screenshot hint_row_end.png']},
  // The hammer picked up, held, and a knock.
  {name: 'hammer', record: returning, lines: [
    'wait 4', 'press hammer', ...shots('hammer', 6, 6), 'wait 1', 'screenshot hammer_held.png', 'tap 0',
    ...shots('hammer_knock', 6, 8)]},
  // A refused pair (two 1s with a 2 between), frame by frame through its 18-frame shake.
  {name: 'refused', record: returning, lines: [
    'wait 3', 'deal 6 1 2 1 4 5 6 7 8 9 3 4 5', 'wait 1', 'tap 0', 'tap 2', ...shots('refused', 18, 1)]},
  // The undo of a pair, of a pair that closes a row in the middle, of a knock and of an
  // expansion, each from its last frame at rest, frame by frame.
  {name: 'undo_pair', record: undoing, lines: [
    'wait 3', 'deal 6 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 9 1 2 3', 'wait 1.5', 'tap 8', 'tap 9', 'wait 2',
    'screenshot undo_pair_before.png', 'press undo', ...shots('undo_pair', 12, 3)]},
  {name: 'undo_rowclose', record: undoing, lines: [
    'wait 3', 'deal 6 1 2 3 4 5 6 5 5 7 7 8 8 9 1 2 3 4 6 7 8 9 1 2 3', 'wait 1.5', 'tap 6', 'tap 7', 'tap 8', 'tap 9',
    'wait 1', 'tap 10', 'tap 11', 'wait 2.5',
    'screenshot undo_rowclose_before.png', 'press undo', ...shots('undo_rowclose', 14, 3)]},
  // With the game kept, restart asks first.
  {name: 'undo_restart_ask', record: undoing, lines: [
    'wait 3', 'press settings', 'wait 1', 'press restart', ...shots('restart_ask', 2, 10)]},
  {name: 'undo_knock', record: undoing, lines: [
    'wait 3', 'deal 6 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9', 'wait 1.5', 'press hammer', 'wait 0.6', 'tap 8',
    'wait 2.5', 'screenshot undo_knock_before.png', 'press undo', ...shots('undo_knock', 12, 4)]},
  {name: 'undo_expand', record: undoing, lines: [
    'wait 3', 'deal 6 1 2 3 4 5 6 7 8 9 1 2 3', 'wait 1.5', 'press expand', 'wait 3',
    'screenshot undo_expand_before.png', 'press undo', ...shots('undo_expand', 12, 4)]},
];

// desktop.mjs: the screenshot sequences on the desktop program with SDL's offscreen driver (its
// 540 x 960 window). Usage: node desktop.mjs NUMBERMATCH OUTDIR [PREFIX] (only the sequences
// whose names start with PREFIX; extra program options in NM_ARGS, e.g. --reduced-motion)
import {execFileSync} from 'node:child_process';
import {mkdirSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {sequences} from './scripts.mjs';

const [bin, out, prefix = ''] = process.argv.slice(2);
if (!bin || !out) throw new Error('usage: node desktop.mjs NUMBERMATCH OUTDIR');
for (const s of sequences.filter((q) => q.name.startsWith(prefix))) {
  const dir = join(out, s.name);
  rmSync(dir, {recursive: true, force: true});
  mkdirSync(join(dir, 'data'), {recursive: true});
  writeFileSync(join(dir, 'data/userdata.json'), s.record);
  const lines = s.lines.map((l) => (l.startsWith('screenshot ') ? `screenshot ${join(dir, l.slice(11))}` : l));
  writeFileSync(join(dir, 'script.txt'), lines.join('\n') + '\nquit\n');
  const extra = (process.env.NM_ARGS || '').split(' ').filter(Boolean);
  execFileSync(bin, [...extra, '--no-network', '--seed', '7', '--data-dir', join(dir, 'data'), '--script',
                     join(dir, 'script.txt')],
               {env: {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy'}});
  console.log(dir);
}

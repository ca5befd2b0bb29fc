// build-site.mjs: puts the page together in the build's site folder, next to numbermatch.js and
// numbermatch.wasm: the page's own files, and the service worker stamped with a version made
// from every cached file's content, so a new build replaces the old one in players' browsers.
// Usage: node build-site.mjs WEB_SOURCE_FOLDER SITE_FOLDER
import {createHash} from 'node:crypto';
import {copyFileSync, readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {decodePng, encodePng} from './png.mjs';

const [source, site] = process.argv.slice(2);
if (!source || !site) {
  console.error('usage: node build-site.mjs WEB_SOURCE_FOLDER SITE_FOLDER');
  process.exit(2);
}
for (const f of ['index.html', 'page.js', 'manifest.webmanifest']) copyFileSync(join(source, f), join(site, f));

// The icons as drawn are stored uncompressed; served as they are they would outweigh the game.
const icons = ['icon-180.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
for (const f of icons) writeFileSync(join(site, f), encodePng(decodePng(readFileSync(join(site, f)))));

const cached = ['index.html', 'page.js', 'manifest.webmanifest', 'numbermatch.js', 'numbermatch.wasm',
                ...icons];
// The worker's own code too: a build that changes only how it keeps files is a new build.
const template = readFileSync(join(source, 'sw.js'), 'utf8');
const hash = createHash('sha256').update(template);
for (const f of cached) hash.update(f).update(readFileSync(join(site, f)));
const version = hash.digest('hex').slice(0, 16);
const worker = template.replace('@VERSION@', version)
                   .replace('@FILES@', JSON.stringify(['./', ...cached]));
writeFileSync(join(site, 'sw.js'), worker);
writeFileSync(join(site, 'version.txt'), version + '\n');

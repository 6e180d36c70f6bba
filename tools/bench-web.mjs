// bench-web.mjs SITE NATIVE NPM RUNS FILE...: tools/bench-web's measures, a table in Markdown.
// With BEFORE set to another build of the page (a directory like SITE), that one is measured
// in the same run, alternating with the rest, in a column of its own.
import {spawnSync} from 'node:child_process';
import {createRequire} from 'node:module';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const [site, native, npm, runs, ...files] = process.argv.slice(2).map((a, k) => k === 3 ? a : path.resolve(a));
const puppeteer = createRequire(path.join(npm, 'package.json'))('puppeteer-core');
const median = (v) => v.sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];

const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu'], protocolTimeout: 600000});
// Each page in a context of its own, so in a process of its own: pages of one process share
// its thread, and the one resting would hold up the other with its painting.
async function open(dir) {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.goto(pathToFileURL(path.join(dir, 'index.html')).href);
  return page;
}
const page = await open(site), before = process.env.BEFORE ? await open(path.resolve(process.env.BEFORE)) : null;

// Milliseconds from the file input's change to the download link offered, on the page's clock,
// from a page at rest: the run before has drawn its pictures and the page has painted them, as
// for a user who looks at one result before choosing the next file.
async function pageTime(file, page) {
  // The page in front, as the one a user works in: Chromium paints no frame of a page behind.
  await page.bringToFront();
  await page.waitForFunction(() => document.body.dataset.state !== 'working', {timeout: 0});
  await page.evaluate(() => new Promise((painted) => requestAnimationFrame(() => requestAnimationFrame(painted))));
  await page.evaluate(() => {
    const input = document.getElementById('file'), link = document.getElementById('download');
    input.value = '';
    window.benchDone = new Promise((done) => {
      input.addEventListener('change', () => {
        const chosen = performance.now();
        const seen = new MutationObserver(() => {
          if (!link.hidden) {
            seen.disconnect();
            done(performance.now() - chosen);
          }
        });
        seen.observe(link, {attributes: true});
      }, {once: true});
    });
  });
  await (await page.$('#file')).uploadFile(file);
  return page.evaluate(() => window.benchDone);
}

function nativeTime(file) {
  const started = process.hrtime.bigint();
  const r = spawnSync(native, [file, path.join(path.dirname(file), 'out.dxf')]);
  if (r.status !== 0)
    throw new Error(`${native} ${file}: ${r.stderr}`);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

const seconds = (ms) => `${(ms / 1000).toFixed(3)} s`;
console.log(before ? '| file | sotowa-dxf | the page before | before / native | the page | page / native |\n|---|---|---|---|---|---|'
                   : '| file | sotowa-dxf | the page | page / native |\n|---|---|---|---|');
for (const file of files) {
  const inPage = [], inBefore = [], alone = [];
  // Side by side, alternating, after one run of each to warm up.
  await pageTime(file, page);
  if (before)
    await pageTime(file, before);
  nativeTime(file);
  for (let k = 0; k < Number(runs); ++k) {
    inPage.push(await pageTime(file, page));
    if (before)
      inBefore.push(await pageTime(file, before));
    alone.push(nativeTime(file));
  }
  const a = median(alone), b = median(inPage);
  const then = before ? ` ${seconds(median(inBefore))} | ${(median(inBefore) / a).toFixed(2)} |` : '';
  console.log(`| ${path.basename(file)} | ${seconds(a)} |${then} ${seconds(b)} | ${(b / a).toFixed(2)} |`);
}
await browser.close();
console.log('\ngoal: the page within 3 times sotowa-dxf');

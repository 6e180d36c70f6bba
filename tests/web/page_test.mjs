// page_test.mjs - the page and the ES module as their users have them: the page opened from
// the disk in headless Chromium, driven through its DevTools protocol (puppeteer-core), its
// downloads compared byte for byte with the native sotowa-dxf's output on the same files and
// options; the ES module under Node. tools/test-web runs it:
//   node --no-experimental-fetch page_test.mjs SITE NATIVE-SOTOWA-DXF NPM-DIR
// Ends with "web: N passed, N failed". SOTOWA_RECORD=1 records the page's picture anew.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath, pathToFileURL} from 'node:url';

const [site, native, npm] = process.argv.slice(2).map((a) => path.resolve(a));
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const puppeteer = createRequire(path.join(npm, 'package.json'))('puppeteer-core');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sotowa-web-'));

// The DXF files the DXF tests use: the examples, the fixtures and LibreCAD's parts library.
const dxfIn = (dir) => fs.existsSync(dir) ? fs.readdirSync(dir, {recursive: true}).filter((f) => /\.dxf$/i.test(f))
  .sort().map((f) => path.join(dir, f)) : [];
const ownFiles = [...dxfIn(path.join(root, 'examples/dxf')), ...dxfIn(path.join(root, 'tests/e2e/dxf'))];
const libraryFiles = dxfIn('/usr/share/librecad/library');

function runNative(args, file) {
  const r = spawnSync(native, [...args, file, '-'], {maxBuffer: 1 << 30});
  return {status: r.status, output: r.stdout, console: r.stderr.toString().replaceAll(file, path.basename(file))};
}

// What the page offers once action has started a run and the run is done.
async function afterRun(page, action) {
  const before = await page.evaluate(() => Number(document.body.dataset.run ?? 0));
  await action();
  await page.waitForFunction((n) => Number(document.body.dataset.run ?? 0) > n && document.body.dataset.state === 'done',
    {polling: 'mutation'}, before);
  return page.evaluate(async () => {
    const link = document.getElementById('download');
    const message = document.getElementById('message').textContent;
    if (link.hidden || !link.href)
      return {offered: false, message};
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = '';
    for (let k = 0; k < bytes.length; k += 0x8000)
      text += String.fromCharCode(...bytes.subarray(k, k + 0x8000));
    return {offered: true, message, name: link.download, output: btoa(text),
            notes: document.getElementById('notes').textContent};
  });
}

// The page, its form set to the options by their names (a check box or a field), then the
// file handed to its file input.
async function runPage(page, file, options = {}) {
  await page.evaluate((options) => {
    const form = document.getElementById('options');
    for (const control of form.elements)
      if (control.name && control.type === 'checkbox')
        control.checked = options[control.name] === true;
      else if (control.name)
        control.value = options[control.name] ?? '';
    // The same file chosen again is a change too.
    document.getElementById('file').value = '';
  }, options);
  const input = await page.$('#file');
  return afterRun(page, () => input.uploadFile(file));
}

// The page's answer against the native tool's: the same bytes offered, or nothing offered
// and the same message shown; run makes the page's answer.
async function samePageAndNative(page, file, options, args, run = () => runPage(page, file, options)) {
  const expected = runNative(args, file);
  const got = await run();
  if (expected.status !== 0) {
    if (got.offered)
      return `${file}: offered a download where sotowa-dxf failed`;
    return got.message === expected.console ? '' : `${file}: the message ${JSON.stringify(got.message)}, not ${JSON.stringify(expected.console)}`;
  }
  if (!got.offered)
    return `${file}: nothing offered; ${got.message}`;
  return Buffer.from(got.output, 'base64').equals(expected.output) ? '' : `${file} ${args.join(' ')}: other bytes`;
}

const optionSets = [
  {options: {}, args: []},
  {options: {polylines: true}, args: ['--polylines']},
  {options: {keep: true, grow: '0.25'}, args: ['--keep', '--grow', '0.25']},
  {options: {'to-layer': 'OUTLINE', polylines: true}, args: ['--polylines', '--to-layer', 'OUTLINE']},
  {options: {round: '2', fill: true}, args: ['--round', '2', '--fill']},
  {options: {shrink: '0.5', polylines: true}, args: ['--polylines', '--shrink', '0.5']},
];

const tests = {
  // Every file with the default options, the project's own with each set of options.
  async theDownloadIsWhatSotowaDxfWrites({page}) {
    const faults = [];
    let compared = 0;
    for (const {options, args} of optionSets)
      for (const file of args.length ? ownFiles : [...ownFiles, ...libraryFiles]) {
        const fault = await samePageAndNative(page, file, options, args);
        compared++;
        if (fault)
          faults.push(fault);
      }
    console.log(`  ${compared} runs compared, ${faults.length} differ`);
    return faults.slice(0, 10).join('\n');
  },

  async theLayersFoundAreCheckBoxesThatSelect({page}) {
    const file = path.join(root, 'tests/e2e/dxf/attributes-r2000.dxf');
    await runPage(page, file);
    const layers = await page.$$eval('#layers input[name=layer]', (boxes) => boxes.map((b) => b.value));
    if (layers.length < 2)
      return `layers offered: ${layers}`;
    const box = `#layers input[value="${layers[1]}"]`;
    return samePageAndNative(page, file, {}, ['--layer', layers[1]], () => afterRun(page, () => page.click(box)));
  },

  // A broken file shows the tool's message and takes back what an earlier file offered; a
  // wrong option shows the usage, a file that cannot be read says so; a good file after them
  // is offered again.
  async badInputShowsTheMessageAndOffersNothing({page}) {
    const broken = path.join(work, 'broken.dxf');
    fs.writeFileSync(broken, '0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n1.5\n20\nabc\n40\n1\n0\nENDSEC\n0\nEOF\n');
    const good = path.join(root, 'examples/dxf/plate.dxf');
    const faults = [await samePageAndNative(page, good, {}, [])];
    const got = await runPage(page, broken);
    if (got.offered || !/^sotowa-dxf: broken\.dxf:10: /.test(got.message))
      faults.push(`broken file: offered ${got.offered}, message ${JSON.stringify(got.message)}`);
    faults.push(await samePageAndNative(page, broken, {grow: '-1'}, ['--grow', '-1']));
    // A file changed on the disk after it was chosen cannot be read any more.
    const changed = path.join(work, 'changed.dxf');
    fs.copyFileSync(good, changed);
    await page.evaluate(() =>
      document.body.append(Object.assign(document.createElement('input'), {type: 'file', id: 'chosen'})));
    await (await page.$('#chosen')).uploadFile(changed);
    fs.appendFileSync(changed, '999\nchanged\n');
    const unread = await afterRun(page, () => page.evaluate(() => {
      const chosen = document.getElementById('chosen'), transfer = new DataTransfer();
      transfer.items.add(chosen.files[0]);
      chosen.remove();
      document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }));
    if (unread.offered || !/^sotowa-dxf: cannot open changed\.dxf: ./.test(unread.message))
      faults.push(`changed file: offered ${unread.offered}, message ${JSON.stringify(unread.message)}`);
    faults.push(await samePageAndNative(page, good, {}, []));
    return faults.filter(Boolean).join('\n');
  },

  // A file dropped on the page runs as one chosen; the link is a real download.
  async aDroppedFileIsRunAndItsResultDownloads({page}) {
    const file = path.join(root, 'examples/dxf/plate.dxf');
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const session = await page.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    await page.evaluate(() => { document.getElementById('options').reset(); });
    await afterRun(page, () => page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'plate.dxf'));
      document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));
    }, fs.readFileSync(file, 'latin1')));
    await page.click('#download');
    const saved = path.join(downloads, 'plate-envelope.dxf');
    for (let k = 0; k < 100 && !fs.existsSync(saved); ++k)
      await new Promise((done) => setTimeout(done, 50));
    if (!fs.existsSync(saved))
      return `nothing saved: ${fs.readdirSync(downloads)}`;
    return fs.readFileSync(saved).equals(runNative([], file).output) ? '' : 'the file saved differs';
  },

  // A large drawing is drawn in pieces, so that the browser paints each part of a view from
  // the few pieces that reach it; nothing is lost on the way: a subpath a line, one a circle
  // taken and one an arc of the envelope, as many as the ES module finds.
  async aLargeDrawingIsDrawnWhole({page}) {
    const circles = Array.from({length: 3000}, (_, k) =>
      [(k % 60) * 10 + (k % 7), Math.floor(k / 60) * 10, 6 + (k % 3)]);
    const file = path.join(work, 'large.dxf');
    const lines = circles.slice(0, 1000).map(([x, y]) =>
      `0\nLINE\n8\n0\n10\n${x}\n20\n${y}\n11\n${x + 5}\n21\n${y + 5}\n`);
    fs.writeFileSync(file, `0\nSECTION\n2\nENTITIES\n${lines.join('')}${circles.map(([x, y, r]) =>
      `0\nCIRCLE\n8\n0\n10\n${x}\n20\n${y}\n40\n${r}\n`).join('')}0\nENDSEC\n0\nEOF\n`);
    await runPage(page, file);
    const kinds = ['#before .other', '#before .taken', '#after .envelope'];
    const shown = await page.evaluate((kinds) => Object.fromEntries(kinds.map((kind) => {
      const pieces = [...document.querySelectorAll(kind)].map((p) => p.getAttribute('d'));
      return [kind, {pieces: pieces.length, subpaths: pieces.join('').split('M').length - 1}];
    })), kinds);
    const {outline} = await import(pathToFileURL(path.join(site, 'sotowa.mjs')));
    const arcs = outline(circles).loops.reduce((n, loop) => n + loop.arcs.length, 0);
    const want = {'#before .other': lines.length, '#before .taken': circles.length, '#after .envelope': arcs};
    return Object.entries(want).filter(([kind, n]) => shown[kind].subpaths !== n || shown[kind].pieces < 2)
      .map(([kind, n]) => `${kind}: ${JSON.stringify(shown[kind])}, not ${n} subpaths in pieces`).join('\n');
  },

  // The page with the example, by pixels against the picture recorded in docs/.
  async thePageLooksAsRecorded({page}) {
    await page.evaluate(() => { document.getElementById('options').reset(); });
    await runPage(page, path.join(root, 'examples/dxf/plate.dxf'));
    await page.evaluate(() => { document.getElementById('status').textContent = 'plate.dxf: done'; });
    const shot = path.join(work, 'page.png');
    await page.screenshot({path: shot});
    const recorded = path.join(root, 'docs/web-page.png');
    if (process.env.SOTOWA_RECORD)
      fs.copyFileSync(shot, recorded);
    const same = spawnSync(path.join(root, 'tools/same-pixels'), [shot, recorded]);
    return same.status === 0 ? '' : `the page differs from ${recorded}: see ${shot}`;
  },

  // The ES module under Node: the outline of two overlapping circles, and a refused circle.
  async theModuleGivesLoopsOfArcs() {
    const {outline} = await import(pathToFileURL(path.join(site, 'sotowa.mjs')));
    const {loops} = outline([[0, 0, 2], [3, 0, 2], {x: 20, y: 0, r: 1}]);
    const faults = [];
    // Two discs of radius 2, 3 apart: the lens between them counted once.
    const lens = 2 * (4 * Math.acos(3 / 4) - 1.5 * Math.sqrt(4 - 2.25));
    const area = 2 * Math.PI * 4 - lens;
    if (loops.length !== 2 || Math.abs(loops[0].area - area) > 1e-12 * area || Math.abs(loops[1].area - Math.PI) > 1e-12)
      faults.push(`loops ${JSON.stringify(loops.map((l) => [l.area, l.arcs.length]))}`);
    const [a, b] = loops[0].arcs;
    if (a.end[0] !== b.start[0] || a.end[1] !== b.start[1] || a.source !== 0 || b.source !== 1 || loops[1].parent !== null)
      faults.push(`arcs ${JSON.stringify(loops[0].arcs)}`);
    const grown = outline([[0, 0, 1]], {grow: 1}).loops[0].arcs[0];
    if (grown.radius !== 2)
      faults.push(`grown to ${grown.radius}`);
    // Shrunk by 1 a disc of radius 3 is one of radius 2; rounded, the pair's two inner corners
    // become clockwise arcs of that radius about the corners.
    const shrunk = outline([[0, 0, 3]], {shrink: 1}).loops[0].arcs[0];
    if (shrunk.radius !== 2)
      faults.push(`shrunk to ${shrunk.radius}`);
    const corners = outline([[0, 0, 2], [3, 0, 2]], {round: 0.5}).loops[0].arcs.filter((a) => !a.ccw);
    if (corners.length !== 2 || corners.some((a) => a.radius !== 0.5 || a.source !== null))
      faults.push(`rounded corners ${JSON.stringify(corners)}`);
    try {
      outline([[0, 0, 1], [1, 0, NaN]]);
      faults.push('a circle of radius NaN taken');
    } catch (e) {
      if (!(e instanceof RangeError) || !/^circle 1: /.test(e.message))
        faults.push(`the error ${e}`);
    }
    return faults.join('\n');
  },

  // Numbers read and written as the native tool does, though the browser's standard library
  // has no floating-point to_chars or from_chars: each spelling in a circle's centre and as
  // --grow, circles of random doubles of every size, and of tiny ones.
  async theModuleReadsAndWritesNumbersAsNative() {
    const {dxf} = await import(pathToFileURL(path.join(site, 'sotowa.mjs')));
    const spellings = ['1', '1.5', '.5', '5.', '-0', '+2', '1e3', '1E+03', '2.5e-3', '0x1p3', '0x10', 'inf', '-inf',
      'nan', 'infinity', '1e400', '-1e400', '1e-400', '4.9e-324', '2.2250738585072014e-308', '1.7976931348623157e308',
      ' 12 ', '1.2.3', '1e', '1e+', '1e-5x', '--1', '', '123456789012345678901234567890',
      '0.1000000000000000055511151231257827', '9007199254740993', '1e15', '1e16', '5e-13', '123456789012345',
      '1234567890123456', '0.000000000000000000001234', '1.5e22', '1.5e23', '3e-22', '12345678901234.5e-8', '1e0001',
      '0.0', '00012.5', '1e-10005', '0.0000000000000000000000000000000000000000000000000000000000000001e65'];
    const circle = (x, y, r) => `0\nCIRCLE\n8\n0\n10\n${x}\n20\n${y}\n40\n${r}\n`;
    const drawing = (body) => `0\nSECTION\n2\nENTITIES\n${body}0\nENDSEC\n0\nEOF\n`;
    let random = '';
    for (let k = 0, seed = 7; k < 400; ++k) {
      const next = () => (seed = (seed * 48271) % 2147483647) / 2147483647;
      random += circle((next() - 0.5) * 10 ** (next() * 12 - 3), (next() - 0.5) * 10 ** (next() * 12 - 3),
                       10 ** (next() * 9 - 3));
    }
    const cases = [...spellings.map((s) => [drawing(circle(s, 0, 1) + circle(0.75, 0, 1)), []]),
      ...spellings.map((s) => [drawing(circle(0, 0, 1) + circle(1.5, 0, 1)), ['--grow', s]]),
      [drawing(random), []], [drawing(random), ['--polylines', '--grow', '0.001']],
      // Centres below 2^-180, beyond the project's exact predicates: CGAL's own decide, through
      // an exception that the browser's build must catch.
      [drawing(Array.from({length: 6}, (_, k) => circle(k * 1e-100, 0, 1) + circle(0, k * 1e-100, 1)).join('')), []]];
    const faults = [];
    for (const [text, args] of cases) {
      const file = path.join(work, 'numbers.dxf');
      fs.writeFileSync(file, text);
      const want = runNative(args, file), got = dxf(new TextEncoder().encode(text), args, 'numbers.dxf');
      if (got.status !== want.status || got.console !== want.console
          || (want.status === 0 && !Buffer.from(got.output).equals(want.output)))
        faults.push(`${JSON.stringify(args)} ${text.slice(30, 90).replaceAll('\n', ' ')}: status ${got.status} `
          + `${JSON.stringify(got.console)}, not ${want.status} ${JSON.stringify(want.console)}`);
    }
    return faults.join('\n');
  },

  // The example of docs/web.md, run as it stands there.
  async theDocumentedExampleRuns() {
    const doc = fs.readFileSync(path.join(root, 'docs/web.md'), 'utf8');
    const example = /```js\n([^`]*import \{outline\}[^`]*)```/.exec(doc);
    if (!example)
      return 'no example in docs/web.md';
    const file = path.join(site, 'example-test.mjs');
    fs.writeFileSync(file, example[1]);
    const r = spawnSync(process.execPath, ['--no-experimental-fetch', file], {cwd: site});
    fs.rmSync(file);
    const expected = /```\n([^`]*)```\s*$/m.exec(doc.slice(example.index + example[0].length));
    return r.status === 0 && expected && r.stdout.toString() === expected[1] ? ''
      : `status ${r.status}: ${r.stdout}${r.stderr}`;
  },
};

const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--hide-scrollbars', '--font-render-hinting=none']});
let passed = 0, failed = 0;
try {
  const page = await browser.newPage();
  await page.setViewport({width: 1100, height: 700, deviceScaleFactor: 1});
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pathToFileURL(path.join(site, 'index.html')).href);
  // SOTOWA_WEB_TEST=NAME runs that test alone (with SOTOWA_RECORD=1, the picture recorded anew).
  for (const [name, test] of Object.entries(tests)) {
    if (process.env.SOTOWA_WEB_TEST && name !== process.env.SOTOWA_WEB_TEST)
      continue;
    const started = Date.now();
    let fault;
    try {
      fault = await test({page});
    } catch (e) {
      fault = String(e.stack ?? e);
    }
    if (errors.length)
      fault = `${fault ?? ''}\npage errors: ${errors.splice(0).join('\n')}`;
    if (fault) {
      failed++;
      console.log(`FAILED ${name} (${Date.now() - started} ms)\n${fault}`);
    } else {
      passed++;
      console.log(`ok ${name} (${Date.now() - started} ms)`);
    }
  }
} finally {
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exitCode = failed ? 1 : 0;

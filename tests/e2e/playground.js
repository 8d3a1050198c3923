// Starts `repform serve` on a fresh database and a free port, and Chromium through
// playwright-core; the tests share them.
'use strict';

const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '../..');
const buildDir = path.resolve(root, process.env.REPFORM_BUILD || 'build/ci');
const binary = path.join(buildDir, 'repform');
const shots = path.join(root, 'build/e2e');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// The server: resolves once it printed its address.
function startServer(dir) {
  const server = spawn(binary, ['serve', '--port', '0', '--db', path.join(dir, 'server.db')],
                       { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let err = '';
    server.stderr.on('data', (chunk) => {
      err += chunk;
      const m = /repform: serving (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+))\n/.exec(err);
      if (m) resolve({ process: server, url: m[1], port: Number(m[2]), token: m[3], stderr: () => err });
    });
    server.on('exit', (code) => reject(new Error(`repform serve ended (${code}): ${err}`)));
  });
}

async function start() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'repform-e2e-'));
  fs.mkdirSync(shots, { recursive: true });
  const server = await startServer(dir);
  process.on('exit', () => server.process.kill('SIGTERM'));
  let browser;
  try {
    // A fresh user-data-dir each run.
    browser = await chromium.launchPersistentContext(path.join(dir, 'profile'), {
      executablePath: findChromium(),
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync'],
      viewport: { width: 1500, height: 1000 },
      timeout: 120000,
    });
  } catch (e) {
    server.process.kill('SIGTERM');
    throw e;
  }
  return {
    dir, server, browser,
    async page(sample) {
      const page = await browser.newPage();
      page.setDefaultTimeout(30000);
      await page.goto(`${server.url}${sample ? `&sample=${sample}` : ''}`);
      await page.waitForSelector('body[data-ready="1"]');
      return page;
    },
    async stop() {
      await browser.close();
      server.process.kill('SIGTERM');
      await new Promise((resolve) => server.process.once('exit', resolve));
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Waits until every request the page queued is answered.
const settle = (page) => page.evaluate(() => App.idle());

module.exports = { start, settle, binary, root, shots };

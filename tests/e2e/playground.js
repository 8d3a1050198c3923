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

// Generous bounds for a slow, busy machine: one browser action, the page's requests of one
// step, the server's start.
const actionTimeout = 60000;
const settleTimeout = 60000;
const startTimeout = 60000;

// The server: resolves once it printed its address; fails when it ends or stays silent first.
function startServer(dir) {
  const server = spawn(binary, ['serve', '--port', '0', '--db', path.join(dir, 'server.db')],
                       { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let err = '';
    const silent = setTimeout(() => {
      server.kill('SIGTERM');
      reject(new Error(`repform serve printed no address within ${startTimeout} ms: ${err}`));
    }, startTimeout);
    server.stderr.on('data', (chunk) => {
      err += chunk;
      const m = /repform: serving (http:\/\/127\.0\.0\.1:(\d+)\/\?token=([0-9a-f]+))\n/.exec(err);
      if (!m) return;
      clearTimeout(silent);
      resolve({ process: server, url: m[1], port: Number(m[2]), token: m[3], stderr: () => err });
    });
    server.on('exit', (code) => {
      clearTimeout(silent);
      reject(new Error(`repform serve ended (${code}): ${err}`));
    });
  });
}

async function start() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'repform-e2e-'));
  fs.mkdirSync(shots, { recursive: true });
  const server = await startServer(dir);
  // Also when the run is stopped from outside (a time limit, Ctrl+C): no server stays behind.
  process.on('exit', () => server.process.kill('SIGTERM'));
  for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(130));
  let browser;
  try {
    // A fresh user-data-dir each run.
    browser = await chromium.launchPersistentContext(path.join(dir, 'profile'), {
      executablePath: findChromium(),
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-dev-shm-usage',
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
      page.setDefaultTimeout(actionTimeout);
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
const settle = (page) => page.evaluate((ms) => Promise.race([
  App.idle(),
  new Promise((resolve, reject) => setTimeout(
    () => reject(new Error(`the page's requests were not answered within ${ms} ms`)), ms)),
]), settleTimeout);

module.exports = { start, settle, binary, root, shots };

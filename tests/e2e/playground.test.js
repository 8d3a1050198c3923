// The playground in a real Chromium: every sample opens and is photographed, every editor kind
// is worked as a person would (dialogs included) with the task checked against
// `repform session` fed the same requests, and the server's doors hold.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { start, settle, binary, shots } = require('./playground.js');

let pg;
before(async () => { pg = await start(); });
after(async () => { if (pg) await pg.stop(); });

const ctl = (page, name) => page.locator(`#desk [data-path="${name}"]`);
const sessionTask = (page) => page.evaluate(() => App.state.session.send({ cmd: 'task' }).then((a) => a.xml));

// What `repform session` answers to the requests the page sent, then "task".
function replayTask(log) {
  const lines = [...log, { cmd: 'task' }].map((r) => JSON.stringify(r)).join('\n') + '\n';
  const run = spawnSync(binary, ['session', '--db', path.join(pg.dir, 'replay.db')], { input: lines, encoding: 'utf8' });
  const answers = run.stdout.trim().split('\n').map((l) => JSON.parse(l));
  assert.equal(answers[0].ok, true, answers[0].error);
  return answers[answers.length - 1].xml;
}

test('every sample opens as a form and is photographed', async () => {
  const page = await pg.page();
  const samples = await page.locator('#samples option').allTextContents();
  assert.ok(samples.length >= 10);
  for (const sample of samples) {
    await page.selectOption('#samples', sample);
    await page.waitForFunction((s) => document.title.startsWith(s), sample);
    await settle(page);
    assert.equal(await page.locator('#status.error').count(), 0, `${sample}: ${await page.textContent('#status')}`);
    assert.match(await page.textContent('#taskXml'), /^<task/);
    if (sample === 'all_editors.xml') await page.screenshot({ path: path.join(shots, 'playground.png') });
    const form = page.locator('#desk .form-win');
    const box = await form.boundingBox();
    await page.setViewportSize({ width: 1500, height: Math.max(1000, Math.ceil(box.height) + 80) });
    await form.screenshot({ path: path.join(shots, sample.replace(/\.xml$/, '.png')) });
  }
  await page.setViewportSize({ width: 1500, height: 1000 });
  await page.close();
});

test('every editor kind works from the page, dialogs included, and writes the task a session writes', async () => {
  const page = await pg.page('all_editors.xml');
  // edit: typed key by key, left with Tab
  await ctl(page, 'SIGNEREdit').locator('input').click();
  await page.keyboard.type('Ив');
  await settle(page);
  assert.match(await page.textContent('#changes'), /SIGNER/);
  await page.keyboard.press('Tab');
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /SIGNER="Ив"/);
  // check list: a tick, then the popup menu
  await ctl(page, 'ORGSCheckList').locator('.line').nth(1).locator('.checkmark').click();
  await settle(page);
  await ctl(page, 'ORGSCheckList').locator('.line').nth(0).click({ button: 'right' });
  await page.locator('#popupMenu .menu-item', { hasText: 'Снять все' }).click();
  await settle(page);
  assert.equal(await ctl(page, 'ORGSCheckList').locator('.checkmark.on').count(), 0);
  // code filter: the "кроме" box
  await ctl(page, 'chk').click();
  await settle(page);
  // tab sheets
  await ctl(page, 'NotePad').locator('.tab', { hasText: 'Расходы' }).click();
  await settle(page);
  assert.equal(await ctl(page, 'NotePad').locator('.tab.active').textContent(), 'Расходы');
  // ordered check list: select a line, move it down with the bit button
  await ctl(page, 'chkList').locator('.line').nth(0).click();
  await settle(page);
  await ctl(page, 'DownButton').locator('button').click();
  await settle(page);
  // list: drag the first line onto the third
  const lines = ctl(page, 'listBox').locator('.line');
  const first = await lines.nth(0).textContent();
  await lines.nth(0).dragTo(lines.nth(2));
  await settle(page);
  assert.notEqual(await lines.nth(0).textContent(), first);
  // grid: the record form of the current row
  await ctl(page, 'Grid').locator('tr[role=row]').nth(0).dblclick();
  const record = page.locator('dialog.modal');
  await record.locator('[data-path="NAME"] input').fill('Ремонт крыши');
  await record.locator('[data-path="STATE"] select').selectOption({ label: 'Готово' });
  await record.locator('[data-path="btnOK"] button').click();
  await settle(page);
  assert.match(await ctl(page, 'Grid').textContent(), /Ремонт крыши/);
  // font chooser
  await ctl(page, 'btnFontChange').locator('button').click();
  const fontDialog = page.locator('dialog.modal');
  await fontDialog.locator('label', { hasText: 'Размер' }).locator('select').selectOption('12');
  await fontDialog.locator('label', { hasText: 'Полужирный' }).locator('input').check();
  await fontDialog.locator('button', { hasText: 'OK' }).click();
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /TITLE_FONT|FSIZE="12"/);
  // combo box, input query, spin edit
  await ctl(page, 'cmbDivider').locator('select').selectOption({ index: 2 });
  await settle(page);
  await ctl(page, 'sbEditSave').locator('button').click();
  const query = page.locator('dialog.modal');
  await query.locator('input').fill('млн руб.');
  await query.locator('button', { hasText: 'OK' }).click();
  await settle(page);
  await ctl(page, 'edtScale').locator('input').click();
  await page.keyboard.press('Backspace');
  await page.keyboard.type('3');
  await page.keyboard.press('Tab');
  await settle(page);
  await ctl(page, 'edtScale').locator('.spin-down').click();
  await settle(page);
  assert.equal(await ctl(page, 'edtScale').locator('input').inputValue(), '2');
  // file chooser: the file goes up into the session's folder
  await ctl(page, 'btnOpen').locator('button').click();
  const chooser = page.locator('dialog.modal');
  const csv = path.join(pg.dir, 'data.csv');
  fs.writeFileSync(csv, 'a;b\n1;2\n');
  await chooser.locator('input[type=file]').setInputFiles(csv);
  await chooser.locator('button', { hasText: 'Открыть' }).click();
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /data\.csv/);
  // run on the server
  await page.click('#runTask');
  await settle(page);
  assert.match(await page.textContent('#runAnswer'), /REPORT_RUN/);

  const log = await page.evaluate(() => App.state.log);
  const shown = await sessionTask(page);
  assert.equal(await page.textContent('#taskXml'), await page.evaluate((x) => prettyXml(x), shown));
  assert.equal(replayTask(log), shown);
  await page.close();
});

test('the grid: a new record through its form, a deletion confirmed in a message box, hints', async () => {
  const page = await pg.page('grid.xml');
  const rows = ctl(page, 'Grid').locator('tr[role=row]');
  assert.equal(await rows.count(), 2);
  await ctl(page, 'btnNew').locator('button').click();
  const record = page.locator('dialog.modal');
  await record.locator('[data-path="NAME"] input').fill('Новая запись');
  await record.locator('[data-path="SUMMA"] input').fill('100');
  await record.locator('[data-path="btnOK"] button').click();
  await settle(page);
  assert.equal(await rows.count(), 3);
  await ctl(page, 'btnDelete').locator('button').click();
  const confirm = page.locator('dialog.modal');
  assert.match(await confirm.textContent(), /Удалить запись\?/);
  await confirm.locator('button', { hasText: 'Нет' }).click();
  await settle(page);
  assert.equal(await rows.count(), 3);
  await ctl(page, 'btnDelete').locator('button').click();
  await page.locator('dialog.modal button', { hasText: 'Да' }).click();
  await settle(page);
  assert.equal(await rows.count(), 2);
  // A row chosen by a click is the one edited; one chosen by the arrow keys is the one deleted.
  await rows.nth(1).click();
  await settle(page);
  assert.equal(await rows.nth(1).getAttribute('aria-selected'), 'true');
  await ctl(page, 'btnEdit').locator('button').click();
  const edit = page.locator('dialog.modal');
  assert.equal(await edit.locator('[data-path="NAME"] input').inputValue(), 'Благоустройство парка');
  await edit.locator('[data-path="NAME"] input').fill('Благоустройство сквера');
  await edit.locator('[data-path="btnOK"] button').click();
  await settle(page);
  assert.match(await rows.nth(1).textContent(), /Благоустройство сквера/);
  await ctl(page, 'Grid').focus();
  await page.keyboard.press('ArrowUp');
  await settle(page);
  assert.equal(await rows.nth(0).getAttribute('aria-selected'), 'true');
  await ctl(page, 'btnDelete').locator('button').click();
  await page.locator('dialog.modal button', { hasText: 'Да' }).click();
  await settle(page);
  assert.equal(await rows.count(), 1);
  assert.match(await rows.nth(0).textContent(), /Благоустройство сквера/);
  await ctl(page, 'btnEdit').locator('button').hover();
  await page.waitForSelector('#hint:not([hidden])');
  assert.equal(await page.textContent('#hint'), 'Изменить запись');
  assert.equal(replayTask(await page.evaluate(() => App.state.log)), await sessionTask(page));
  await page.close();
});

test('a reference look-up: the records chosen in its dialog reach the task', async () => {
  const page = await pg.page('kbkgroup.xml');
  const row = ctl(page, 'KBKKBKGroup_kbkFrame_1');
  await row.locator('[data-path$="btnLookup"] button').click();
  const lookup = page.locator('dialog.modal');
  const lines = lookup.locator('[data-path="lstRows"] .line');
  await lines.nth(1).waitFor();
  await lookup.screenshot({ path: path.join(shots, 'dialog-lookup.png') });
  const [first, second] = [await lines.nth(0).textContent(), await lines.nth(1).textContent()];
  await lines.nth(0).locator('.checkmark').click();
  await lines.nth(1).locator('.checkmark').click();
  await lookup.locator('[data-path="btnOk"] button').click();
  await settle(page);
  const codes = [first, second].map((line) => line.split(/\s+/)[0]);
  assert.equal(await row.locator('input').first().inputValue(), codes.join(','));
  assert.match(await page.textContent('#taskXml'), new RegExp(`KCSR="${codes.join(',')}"`));
  // Cancelled, the look-up keeps the choice.
  await row.locator('[data-path$="btnLookup"] button').click();
  await page.locator('dialog.modal [data-path="btnCancel"] button').click();
  await settle(page);
  assert.equal(await row.locator('input').first().inputValue(), codes.join(','));
  assert.equal(replayTask(await page.evaluate(() => App.state.log)), await sessionTask(page));
  await page.close();
});

test('masked codes: the edit shows its mask\'s blanks and takes only what the mask takes', async () => {
  const page = await pg.page('kbkgroup.xml');
  await page.locator('#optMasked').check();
  await page.waitForFunction(() => document.querySelector('#desk [data-path="KBKKBKGroup_kbkFrame_1"] input').value === '__._.__._____');
  await settle(page);
  const input = ctl(page, 'KBKKBKGroup_kbkFrame_1').locator('input').first();
  await input.click();
  await page.keyboard.type('12x');
  await settle(page);
  assert.equal(await input.inputValue(), '12._.__._____');
  assert.match(await page.textContent('#taskXml'), /KCSR="12"/);
  assert.equal(replayTask(await page.evaluate(() => App.state.log)), await sessionTask(page));
  await page.close();
});

test('the keyboard alone: Tab, typing, Space, arrow keys, Enter and Escape in dialogs', async () => {
  const page = await pg.page('all_editors.xml');
  await page.locator('[data-path="PERIOD_BEGINEdit"] input').focus();
  await settle(page);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Пётр');
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /SIGNER="Пётр"/);
  // The caret keys and Delete are pressed in the edit, as on the desktop.
  for (const key of ['Home', 'Delete', 'ArrowRight']) await page.keyboard.press(key);
  await page.keyboard.type('x');
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /SIGNER="ёxтр"/);
  const selection = () => page.evaluate(() => [document.activeElement.selectionStart, document.activeElement.selectionEnd]);
  assert.deepEqual(await selection(), [2, 2]);
  await page.keyboard.press('Shift+Home');
  await settle(page);
  assert.deepEqual(await selection(), [0, 2]);
  await page.keyboard.press('Tab');
  await settle(page);
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('role')), 'listbox');
  const orgs = ctl(page, 'ORGSCheckList').locator('.line');
  await page.keyboard.press('End');
  await settle(page);
  assert.equal(await orgs.last().getAttribute('aria-selected'), 'true');
  await page.keyboard.press('Home');
  await settle(page);
  await page.keyboard.press('Space');
  await settle(page);
  assert.equal(await orgs.nth(0).getAttribute('aria-checked'), 'false');
  await ctl(page, 'btnFontChange').locator('button').focus();
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog.modal');
  await page.keyboard.press('Escape');
  await settle(page);
  assert.equal(await page.locator('dialog.modal').count(), 0);
  await page.close();
});

test('profiles are saved, listed and loaded back; read-only switches refuse input', async () => {
  const page = await pg.page('basic_edit.xml');
  await ctl(page, 'SIGNEREdit').locator('input').click();
  await page.keyboard.type('А');
  await page.keyboard.press('Tab');
  await page.fill('#profileName', 'квартал');
  await page.click('#saveProfile');
  await settle(page);
  await ctl(page, 'SIGNEREdit').locator('input').click();
  await page.keyboard.type('Б');
  await page.keyboard.press('Tab');
  await settle(page);
  await page.selectOption('#savedProfiles', 'квартал');
  await page.click('#loadProfile');
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /SIGNER="А"/);
  // The list is the server's: another tab of the same user sees the profile.
  const other = await pg.page('basic_edit.xml');
  assert.match(await other.textContent('#savedProfiles'), /квартал — \d{4}-\d\d-\d\d/);
  await other.close();
  await page.locator('#params input[data-param="SIGNER"]').check();
  await settle(page);
  await ctl(page, 'SIGNEREdit').locator('input').click();
  await page.keyboard.type('В');
  await settle(page);
  assert.match(await page.textContent('#taskXml'), /SIGNER="А"/);
  await page.close();
});

test('the doors: token, origin, size; two tabs have sessions of their own', async () => {
  const { port, token } = pg.server;
  const base = `http://127.0.0.1:${port}`;
  const status = async (url, init) => (await fetch(url, init)).status;
  assert.equal(await status(`${base}/api/samples`), 401);
  assert.equal(await status(`${base}/api/samples`, { headers: { 'X-Repform-Token': token, Origin: 'http://evil.example' } }), 403);
  assert.equal(await status(`${base}/api/sessions`, { method: 'POST', headers: { 'X-Repform-Token': token }, body: 'x'.repeat(17 << 20) }), 413);
  assert.equal(await status(`${base}/api/samples`, { headers: { 'X-Repform-Token': token } }), 200);

  const one = await pg.page('basic_edit.xml');
  const two = await pg.page('basic_edit.xml');
  await ctl(one, 'SIGNEREdit').locator('input').click();
  await one.keyboard.type('Один');
  await settle(one);
  await two.reload();
  await two.waitForSelector('body[data-ready="1"]');
  await settle(two);
  assert.match(await one.textContent('#taskXml'), /SIGNER="Один"/);
  assert.match(await two.textContent('#taskXml'), /SIGNER=""/);
  const noToken = await two.evaluate(async () => (await fetch('/api/samples')).status);
  assert.equal(noToken, 401);
  await one.close();
  await two.close();
});

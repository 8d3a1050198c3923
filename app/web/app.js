// The playground's page: opens a report in a session of its own, draws its form, sends what the
// user does as user actions (answering the dialogs they ask for), then redraws from the new
// tree and shows the task, the profile and the parameters that reported a change.
'use strict';

const App = (() => {
  const $ = (id) => document.getElementById(id);
  const state = {
    session: null, report: null, reportText: null, params: [], readOnly: new Set(),
    tree: null, focused: null, mouseFocus: false, redrawing: false, busy: Promise.resolve(),
    log: [],  // the protocol requests sent for the open report, in order (the tests replay them)
  };

  function status(text, isError) {
    const s = $('status');
    s.textContent = text || '';
    s.classList.toggle('error', !!isError);
  }

  // Requests run one after another, in the order the user made them.
  function queue(job) {
    const run = state.busy.then(job, job);
    state.busy = run.catch((e) => status(e.message, true));
    return run;
  }

  async function send(request) {
    const answer = await state.session.send(request);
    if (request.cmd === 'open') state.log.push(request);
    return answer;
  }

  // Sends a request; each dialog it asks for is shown and the request sent again with every
  // answer given so far. The log keeps the request that was done.
  async function perform(request) {
    const answers = [];
    for (let round = 0; round < 16; ++round) {
      const sent = answers.length ? { ...request, answer: answers } : request;
      const answer = await state.session.send(sent);
      if (!(answer.ok && answer.dialog)) {
        state.log.push(sent);
        return answer;
      }
      answers.push(await Dialogs.show(answer.dialog, state.session));
    }
    return { ok: false, error: 'too many dialogs for one action' };
  }

  // ---- user actions ------------------------------------------------------------------------
  const ctx = {
    act(node, action, fields, focusAfter) {
      return queue(async () => {
        if (focusAfter) state.focused = focusAfter;
        const answer = await perform({ cmd: 'action', component: node.path, action, ...(fields || {}) });
        await afterAction(answer);
        return answer;
      });
    },
    // A control got the focus: by a click it is clicked, by the keyboard entered. When that is
    // refused (the control left did not validate) the focus goes back there, as on the desktop.
    focus(node) {
      if (state.redrawing) return;
      const path = node.path;
      if (state.focused === path) return;
      const previous = state.focused;
      state.focused = path;
      const action = state.mouseFocus ? 'click' : 'enter';
      const kind = Render.kindOf(node);
      if (action === 'click' && !['edit', 'refedit', 'spin', 'memo'].includes(kind)) return;
      ctx.act(node, action).then((answer) => {
        if (answer.ok || state.focused !== path) return;
        state.focused = previous;
        const back = previous && document.querySelector(`#desk [data-focus="${CSS.escape(previous)}"]`);
        if (back) {
          state.redrawing = true;
          back.focus();
          state.redrawing = false;
        }
      });
    },
    blur(node) {
      if (state.redrawing) return;
      setTimeout(() => {
        // Focus that went into a dialog of the action or stayed on the form is no leaving.
        const now = document.activeElement;
        if (state.redrawing || now.closest('#desk .ctl') || now.closest('dialog.modal')) return;
        if (state.focused !== node.path) return;
        state.focused = null;
        ctx.act(node, 'exit');
      }, 0);
    },
    // The pointer moved over a control: the hint window shows what the application's shows.
    move(node, x, y, clientX, clientY) {
      hoverPath = node.path;
      queue(async () => {
        const answer = await state.session.send({ cmd: 'action', component: node.path, action: 'mouseMove', x, y });
        if (answer.ok && answer.changes && answer.changes.length) await afterAction(answer);
        if (!node.hint) return hideHint();  // a control without a hint shows none
        const tree = await send({ cmd: 'tree' });
        if (hoverPath === node.path) showHint(node.path, tree.ok ? tree.tree.hintWindow : '', clientX, clientY);
      });
    },
    leave() {
      hoverPath = null;
      hideHint();
    },
    popup(node, menu, clientX, clientY, x, y) { showMenu(node, menu, clientX, clientY, x, y); },
  };

  // What the session cannot do (an action a control does not take, a key it does not know) and
  // what a control refuses as the desktop ignores it (typing into a read-only edit, a disabled
  // or hidden control) is told in the status line; an editor's error is a message box, as on
  // the desktop.
  const QUIET = /which cannot do that|unknown action|"key" is one|cannot [\w ]+ a (read-only edit|hidden control|disabled control)|a read-only field has no look-up/;

  async function afterAction(answer) {
    if (!answer.ok) {
      if (!QUIET.test(answer.error)) await Dialogs.error(answer.error);
      status(answer.error, true);
    } else {
      status('');
    }
    await refresh(answer.ok ? answer.changes || [] : null);
  }

  // ---- hints and popup menus ---------------------------------------------------------------
  // The hint window's text comes from the form's tree (hintWindow, while the application shows
  // a hint); it shows after a moment, as on the desktop, and goes when the pointer leaves.
  let hintTimer = null;
  let hintFor = null;
  let hoverPath = null;
  function showHint(path, text, x, y) {
    if (!text) return hideHint();
    if (hintFor === path + '\u0000' + text) return;
    hideHint();
    hintFor = path + '\u0000' + text;
    hintTimer = setTimeout(() => {
      const h = $('hint');
      h.textContent = text;
      h.style.left = x + 'px';
      h.style.top = y + 20 + 'px';
      h.hidden = false;
    }, 500);
  }
  function hideHint() {
    clearTimeout(hintTimer);
    hintFor = null;
    $('hint').hidden = true;
  }

  function showMenu(node, menu, clientX, clientY, x, y) {
    closeMenu();
    const m = document.createElement('div');
    m.className = 'popup-menu';
    m.setAttribute('role', 'menu');
    m.id = 'popupMenu';
    for (const item of menu.children.filter((c) => c.class === 'TMenuItem')) {
      const text = Render.caption(item.caption);
      const line = document.createElement('div');
      if (text === '-') {
        line.className = 'menu-sep';
        m.appendChild(line);
        continue;
      }
      line.className = 'menu-item' + (item.enabled === false ? ' disabled' : '');
      line.setAttribute('role', 'menuitem');
      line.tabIndex = -1;
      line.innerHTML = (item.checked ? '<span class="tick">✓</span>' : '<span class="tick"></span>') + Render.captionHtml(item.caption);
      line.addEventListener('click', () => {
        closeMenu();
        if (item.enabled !== false) ctx.act(node, 'menuItem', { item: item.name, x, y });
      });
      m.appendChild(line);
    }
    m.style.left = clientX + 'px';
    m.style.top = clientY + 'px';
    m.addEventListener('keydown', (ev) => {
      const items = Array.from(m.querySelectorAll('.menu-item'));
      const at = items.indexOf(document.activeElement);
      if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp') {
        ev.preventDefault();
        items[(at + (ev.key === 'ArrowDown' ? 1 : items.length - 1)) % items.length].focus();
      } else if (ev.key === 'Enter' && at >= 0) {
        ev.preventDefault();
        items[at].click();
      } else if (ev.key === 'Escape') {
        closeMenu();
      }
    });
    document.body.appendChild(m);
    const first = m.querySelector('.menu-item');
    if (first) first.focus();
  }
  function closeMenu() {
    const m = $('popupMenu');
    if (m) m.remove();
  }
  document.addEventListener('mousedown', (ev) => {
    if (!ev.target.closest('#popupMenu')) closeMenu();
    state.mouseFocus = true;
    setTimeout(() => { state.mouseFocus = false; }, 0);
  }, true);

  // ---- drawing and the side panel ----------------------------------------------------------
  async function refresh(changes) {
    // The panels are a live view: they leave the focused field where it is.
    const tree = await send({ cmd: 'tree' });
    const task = await send({ cmd: 'task', keepFocus: true });
    const profile = await send({ cmd: 'profile', keepFocus: true });
    if (tree.ok) drawTree(tree.tree);
    $('taskXml').textContent = task.ok ? prettyXml(task.xml) : task.error;
    $('profileXml').textContent = profile.ok ? prettyXml(profile.xml) : profile.error;
    if (changes) showChanges(changes);
  }

  function drawTree(tree) {
    state.tree = tree;
    state.redrawing = true;
    const desk = $('desk');
    const scroll = [desk.scrollLeft, desk.scrollTop];
    const inner = {};
    desk.querySelectorAll('[data-path]').forEach((e) => { if (e.scrollTop) inner[e.dataset.path] = e.scrollTop; });
    desk.querySelectorAll('.listbox,.grid').forEach((e) => {
      const p = e.closest('[data-path]');
      if (p && e.scrollTop) inner[p.dataset.path] = e.scrollTop;
    });
    desk.replaceChildren(Render.draw(tree, ctx));
    for (const [path, top] of Object.entries(inner)) {
      const e = desk.querySelector(`[data-path="${CSS.escape(path)}"]`);
      const box = e && (e.querySelector('.listbox,.grid') || e);
      if (box) box.scrollTop = top;
    }
    [desk.scrollLeft, desk.scrollTop] = scroll;
    if (state.focused) {
      const e = desk.querySelector(`[data-focus="${CSS.escape(state.focused)}"]`);
      if (e) {
        e.focus({ preventScroll: true });
        if (e.setSelectionRange && e.type !== 'file') showSelection(e, nodeAt(tree, state.focused));
      }
    }
    state.redrawing = false;
  }

  function nodeAt(tree, path) {
    if (tree.path === path) return tree;
    for (const c of tree.children) {
      const found = nodeAt(c, path);
      if (found) return found;
    }
    return null;
  }

  // The caret and the selection where the session has them (in characters of the shown text).
  function showSelection(input, node) {
    const chars = Array.from(input.value);
    const offset = (n) => chars.slice(0, n).join('').length;
    if (!node || node.selStart === undefined) return input.setSelectionRange(input.value.length, input.value.length);
    const start = Number(node.selStart);
    input.setSelectionRange(offset(start), offset(start + Number(node.selLength || 0)));
  }

  function showChanges(changes) {
    const box = $('changes');
    box.textContent = changes.length ? changes.join(', ') : '—';
    document.querySelectorAll('#desk .changed').forEach((e) => e.classList.remove('changed'));
    for (const name of new Set(changes)) {
      const panel = document.querySelector(`#desk [data-path="${CSS.escape(name + 'Panel')}"]`);
      if (panel) panel.classList.add('changed');
    }
  }

  function drawParams() {
    const box = $('params');
    box.replaceChildren();
    for (const name of ['ALL', ...state.params]) {
      const label = document.createElement('label');
      const check = document.createElement('input');
      check.type = 'checkbox';
      check.checked = state.readOnly.has(name);
      check.dataset.param = name;
      check.addEventListener('change', () => queue(async () => {
        const answer = await perform({ cmd: 'readOnly', name, on: check.checked });
        if (answer.ok) {
          if (check.checked) state.readOnly.add(name); else state.readOnly.delete(name);
          if (name === 'ALL') {
            state.params.forEach((p) => (check.checked ? state.readOnly.add(p) : state.readOnly.delete(p)));
            drawParams();
          }
        }
        await afterAction(answer);
      }));
      label.append(check, ' ' + name);
      box.appendChild(label);
    }
  }

  // ---- opening reports ---------------------------------------------------------------------
  async function open(text, source) {
    return queue(async () => {
      if (state.session) state.session.end();
      state.session = await Api.newSession();
      state.log = [];
      state.focused = null;
      const options = {};
      if ($('optMasked').checked) options['masked-codes'] = true;
      if ($('optAutoMove').checked) options['auto-move'] = true;
      const answer = await send({ cmd: 'open', report: text, options });
      state.reportText = text;
      if (!answer.ok) {
        $('desk').replaceChildren();
        await Dialogs.error(`${source}: ${answer.error}`);
        status(answer.error, true);
        return;
      }
      state.report = answer.report;
      state.params = answer.params;
      state.readOnly = new Set();
      document.title = `${source} — repform`;
      status(`${source}: ${answer.report}`);
      drawParams();
      await drawProfiles();
      $('runAnswer').hidden = true;
      await refresh([]);
    });
  }

  async function openSample(name) {
    const sample = await Api.sample(name);
    if (!sample.ok) return status(sample.error, true);
    await open(sample.text, name);
  }

  // ---- profiles and running ----------------------------------------------------------------
  // The saved profiles of this report and user, as the server lists them (last saved first).
  async function drawProfiles() {
    const answer = await send({ cmd: 'profiles' });
    const select = $('savedProfiles');
    select.replaceChildren();
    const last = document.createElement('option');
    last.value = '\u0000';
    last.textContent = '(the last saved)';
    select.appendChild(last);
    for (const profile of answer.ok ? answer.profiles : []) {
      const o = document.createElement('option');
      o.value = profile.name;
      o.textContent = `${profile.name || '(unnamed)'} — ${profile.saved}`;
      select.appendChild(o);
    }
    if (!answer.ok) status(answer.error, true);
  }

  function wire() {
    $('openSample').addEventListener('click', () => openSample($('samples').value));
    $('samples').addEventListener('change', () => openSample($('samples').value));
    for (const id of ['optMasked', 'optAutoMove'])
      $(id).addEventListener('change', () => state.reportText && open(state.reportText, document.title.split(' — ')[0]));
    $('openOwn').addEventListener('click', () => {
      $('ownText').value = '';
      $('ownDialog').showModal();
    });
    $('ownFile').addEventListener('change', async () => {
      const file = $('ownFile').files[0];
      if (file) $('ownText').value = await file.text();
    });
    $('ownDialog').addEventListener('close', () => {
      const text = $('ownText').value;
      if ($('ownDialog').returnValue === 'ok' && text.trim()) open(text, 'description');
    });
    $('runTask').addEventListener('click', () => queue(async () => {
      const answer = await perform({ cmd: 'run' });
      const box = $('runAnswer');
      box.hidden = false;
      box.textContent = answer.ok ? prettyXml(answer.xml) : answer.error;
      box.classList.toggle('error', !answer.ok);
    }));
    $('saveProfile').addEventListener('click', () => queue(async () => {
      const name = $('profileName').value.trim();
      const answer = await perform(name ? { cmd: 'saveProfile', profile: name } : { cmd: 'saveProfile' });
      if (!answer.ok) return afterAction(answer);
      await drawProfiles();
      status(`profile ${name ? `"${name}" ` : ''}saved`);
    }));
    $('loadProfile').addEventListener('click', () => queue(async () => {
      const value = $('savedProfiles').value;
      const answer = await perform(value === '\u0000' ? { cmd: 'loadProfile' } : { cmd: 'loadProfile', profile: value });
      await afterAction(answer);
    }));
    window.addEventListener('pagehide', () => state.session && state.session.end());
  }

  async function start() {
    wire();
    const list = await Api.samples();
    if (!list.ok) return status(list.error, true);
    for (const name of list.samples) {
      const o = document.createElement('option');
      o.value = name;
      o.textContent = name;
      $('samples').appendChild(o);
    }
    const wanted = new URLSearchParams(location.search).get('sample');
    const first = list.samples.includes(wanted) ? wanted : (list.samples.includes('all_editors.xml') ? 'all_editors.xml' : list.samples[0]);
    if (!first) return;
    $('samples').value = first;
    await openSample(first);
    document.body.dataset.ready = '1';
  }

  start();
  return { state, queue, idle: () => state.busy };
})();

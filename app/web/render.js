// Draws a component tree (the session's "tree") as a classic desktop form, every control at its
// pixel position in its parent's client area, and turns what the user does on it into user
// actions: ctx.act(name, action, fields), name being one the session finds the component by.
'use strict';

const Render = (() => {
  // ---- the tree: owners, parents, names the session resolves --------------------------------
  function index(root) {
    const all = [];
    (function walk(node, owner) {
      node.owner = owner;
      all.push(node);
      node.children.forEach((c) => walk(c, node));
    })(root, null);
    // The first component of each name in the session's depth-first search (an owner's own
    // components first, then each of theirs in order).
    const first = new Map();
    (function search(node) {
      for (const c of node.children) {
        const key = c.name.toLowerCase();
        if (c.name && !first.has(key)) first.set(key, c);
      }
      node.children.forEach(search);
    })(root);
    for (const node of all) {
      if (node === root) { node.path = root.name; continue; }
      const chain = [];
      for (let n = node; n && n !== root; n = n.owner) chain.unshift(n);
      let start = chain.length - 1;
      while (start > 0 && first.get(chain[start].name.toLowerCase()) !== chain[start]) --start;
      node.path = chain.slice(start).map((n) => n.name).join('.');
    }
    for (const node of all) {
      node.controls = [];
      if (node === root || node.parent === undefined || node.parent === null) continue;
      node.parentNode = findParent(node, root);
    }
    for (const node of all) if (node.parentNode) node.parentNode.controls.push(node);
    return all;
  }

  function findParent(node, root) {
    for (let a = node.owner; a; a = a.owner) {
      if (a.name === node.parent) return a;
      const sibling = a.children.find((c) => c !== node && c.name === node.parent && 'left' in c);
      if (sibling) return sibling;
    }
    return root;
  }

  const isControl = (n) => 'left' in n;
  const caption = (s) => (s || '').replace(/&&/g, '\u0001').replace(/&/g, '').replace(/\u0001/g, '&');
  function captionHtml(s) {
    const esc = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;');
    const m = /(^|[^&])&([^&])/.exec(s || '');
    if (!m) return esc(caption(s));
    const at = m.index + m[1].length;
    return esc(caption(s.slice(0, at))) + '<u>' + esc(m[2]) + '</u>' + esc(caption(s.slice(at + 2)));
  }

  // ---- kinds ---------------------------------------------------------------------------------
  const KIND = {
    TForm: 'form', TFrame: 'panel', TPanel: 'panel', TScrollBox: 'scrollbox',
    TLabel: 'label', TKsLabel: 'label', TEdit: 'edit', TMaskEdit: 'edit', TReferenceEdit: 'refedit',
    TCustomReferenceEdit: 'refedit', TSpinEdit: 'spin', TMemo: 'memo', TCheckBox: 'check',
    TButton: 'button', TBitBtn: 'button', TSpeedButton: 'speed', TComboBox: 'combo',
    TListBox: 'list', TCheckListBox: 'checklist', TPageControl: 'pages', TTabSheet: 'sheet',
    TGroupBox: 'group', TNDBGrid: 'grid',
  };
  function kindOf(node) {
    if (KIND[node.class]) return KIND[node.class];
    if ('items' in node && 'columns' in node) return 'grid';
    if ('text' in node && !node.controls.length) return 'edit';
    return 'panel';
  }

  // ---- drawing -------------------------------------------------------------------------------
  function el(tag, cls, attrs) {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    for (const [k, v] of Object.entries(attrs || {})) if (v !== undefined && v !== null) e.setAttribute(k, v);
    return e;
  }

  function place(e, node) {
    e.style.left = node.left + 'px';
    e.style.top = node.top + 'px';
    e.style.width = node.width + 'px';
    e.style.height = node.height + 'px';
  }

  // The label that names a control for assistive technology: its parent's label left of it or
  // above it.
  function labelFor(node) {
    const labels = (node.parentNode ? node.parentNode.controls : []).filter(
      (c) => KIND[c.class] === 'label' && c.top <= node.top + 4 && c.caption);
    labels.sort((a, b) => (b.top - a.top) || (b.left - a.left));
    return labels.length ? caption(labels[0].caption) : node.name;
  }

  function draw(root, ctx) {
    index(root);
    ctx.byPath = new Map();
    const win = el('div', 'win form-win', { role: 'form', 'aria-label': caption(root.caption) || root.name });
    const title = el('div', 'title');
    title.textContent = caption(root.caption) || root.name;
    win.appendChild(title);
    const client = el('div', 'client');
    client.style.width = root.width + 'px';
    client.style.height = clientHeight(root) + 'px';
    win.appendChild(client);
    root.controls.filter((c) => c.visible !== false).forEach((c) => client.appendChild(drawControl(c, ctx)));
    return win;
  }

  function clientHeight(root) {
    let bottom = 0;
    for (const c of root.controls) if (c.visible !== false) bottom = Math.max(bottom, c.top + c.height);
    return Math.max(bottom + 8, 40);
  }

  function drawControl(node, ctx) {
    const kind = kindOf(node);
    const e = (DRAW[kind] || DRAW.panel)(node, ctx);
    e.classList.add('ctl', 'k-' + kind);
    e.dataset.path = node.path;
    place(e, node);
    if (node.enabled === false) e.classList.add('disabled');
    ctx.byPath.set(node.path, e);
    hover(e, node, ctx);
    contextMenu(e, node, ctx);
    if (!['pages'].includes(kind))
      node.controls.filter((c) => c.visible !== false).forEach((c) => e.appendChild(drawControl(c, ctx)));
    return e;
  }

  // Mouse moves: the first move onto a control and moves inside it, at most a few a second;
  // the hint shows as the desktop shows it, the part before "|", after a short wait.
  function hover(e, node, ctx) {
    let last = 0;
    e.addEventListener('mousemove', (ev) => {
      if (ev.target.closest('.ctl') !== e) return;
      const now = Date.now();
      if (now - last < 250) return;
      last = now;
      const r = e.getBoundingClientRect();
      ctx.move(node, Math.round(ev.clientX - r.left), Math.round(ev.clientY - r.top), ev.clientX, ev.clientY);
    });
    e.addEventListener('mouseleave', () => ctx.leave(node));
  }

  // A right click opens the popup menu nearest to the control: its own, else its owner's.
  function contextMenu(e, node, ctx) {
    e.addEventListener('contextmenu', (ev) => {
      if (ev.target.closest('.ctl') !== e) return;
      const menu = popupMenuOf(node);
      if (!menu) return;
      ev.preventDefault();
      const r = e.getBoundingClientRect();
      // From the keyboard (no pointer position): at the control's top left corner.
      const [cx, cy] = ev.clientX || ev.clientY ? [ev.clientX, ev.clientY] : [r.left + 4, r.top + 4];
      ctx.popup(node, menu, cx, cy, Math.round(cx - r.left), Math.round(cy - r.top));
    });
  }

  function popupMenuOf(node) {
    const own = node.children.find((c) => c.class === 'TPopupMenu');
    if (own) return own;
    if (!['list', 'checklist', 'grid'].includes(kindOf(node)) || !node.owner) return null;
    return node.owner.children.find((c) => c.class === 'TPopupMenu') || null;
  }

  function glyph(node) {
    if (!node.glyph) return null;
    const g = el('span', 'glyph');
    const img = new Image();
    img.onload = () => {
      const w = Math.round(img.naturalWidth / node.glyph.count);
      const h = img.naturalHeight;
      g.style.width = w + 'px';
      g.style.height = h + 'px';
      g.style.backgroundImage = `url(${transparent(img)})`;
      g.style.backgroundSize = `${img.naturalWidth}px ${h}px`;
      if (node.enabled === false && node.glyph.count > 1) g.style.backgroundPosition = `-${w}px 0`;
    };
    img.src = node.glyph.src;
    return g;
  }

  // A bitmap glyph's transparent colour is its lower left pixel, as the desktop draws it.
  const transparentCache = new Map();
  function transparent(img) {
    if (!img.src.startsWith('data:image/bmp')) return img.src;
    if (transparentCache.has(img.src)) return transparentCache.get(img.src);
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const data = g.getImageData(0, 0, c.width, c.height);
    const p = data.data;
    const at = (c.height - 1) * c.width * 4;
    for (let i = 0; i < p.length; i += 4)
      if (p[i] === p[at] && p[i + 1] === p[at + 1] && p[i + 2] === p[at + 2]) p[i + 3] = 0;
    g.putImageData(data, 0, 0);
    const url = c.toDataURL();
    transparentCache.set(img.src, url);
    return url;
  }

  function buttonFace(node, e) {
    const face = el('span', 'face');
    const g = glyph(node);
    const text = caption(node.caption);
    if (g) {
      face.classList.add('layout-' + node.glyph.layout);
      face.appendChild(g);
      e.title = text;
    }
    if (text && (!g || node.class !== 'TSpeedButton')) {
      const t = el('span', 'face-text');
      t.innerHTML = captionHtml(node.caption);
      face.appendChild(t);
    }
    e.appendChild(face);
    e.setAttribute('aria-label', text || node.hint || node.name);
  }

  // The keys the session presses (keyPress), by the browser's names for them.
  const KEY_NAMES = {
    ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down', Home: 'Home',
    End: 'End', PageUp: 'PageUp', PageDown: 'PageDown', Delete: 'Delete', Backspace: 'Backspace',
    Enter: 'Enter', Escape: 'Escape', ' ': 'Space',
  };
  const EDIT_KEYS = ['Left', 'Right', 'Up', 'Down', 'Home', 'End', 'Delete', 'Backspace', 'Enter', 'Escape'];
  const LINE_KEYS = ['Up', 'Down', 'Home', 'End', 'PageUp', 'PageDown'];

  // Presses the key of ev in the control when it is one of keys; true when it did.
  function pressKey(ev, keys, node, ctx) {
    const key = KEY_NAMES[ev.key];
    if (ev.altKey || ev.metaKey || !keys.includes(key)) return false;
    ev.preventDefault();
    ctx.act(node, 'keyPress', { key, ...(ev.shiftKey ? { shift: true } : {}), ...(ev.ctrlKey ? { ctrl: true } : {}) });
    return true;
  }

  // Keys of an edit: characters are typed one a request; the named keys are key presses.
  function editKeys(input, node, ctx) {
    if (ctx.local) {
      input.addEventListener('input', () => ctx.act(node, 'setText', { text: input.value }));
      return;
    }
    input.addEventListener('keydown', (ev) => pressKey(ev, EDIT_KEYS, node, ctx));
    // Typed text (a key, or what a keyboard layout or input method composed) is typed there.
    input.addEventListener('beforeinput', (ev) => {
      ev.preventDefault();
      if (ev.data && (ev.inputType === 'insertText' || ev.inputType === 'insertCompositionText'))
        ctx.act(node, 'type', { text: ev.data });
    });
    input.addEventListener('paste', (ev) => {
      ev.preventDefault();
      const text = ev.clipboardData.getData('text/plain');
      if (text) ctx.act(node, 'type', { text });
    });
    focusEvents(input, node, ctx);
  }

  // Focus in and out of a window control; leaving runs the control's validation.
  function focusEvents(e, node, ctx) {
    e.addEventListener('focus', () => ctx.focus(node));
    e.addEventListener('blur', () => ctx.blur(node));
  }

  function editBox(node, ctx, tag) {
    const wrap = el('div');
    const input = el(tag || 'input', 'edit-input', { 'aria-label': labelFor(node), spellcheck: 'false' });
    input.value = node.editText !== undefined ? node.editText : (node.text || '');
    if (node.readOnly) input.setAttribute('aria-readonly', 'true');
    if (node.enabled === false) input.disabled = true;
    input.dataset.focus = node.path;
    editKeys(input, node, ctx);
    input.addEventListener('dblclick', () => ctx.act(node, 'dblClick'));
    wrap.appendChild(input);
    return wrap;
  }

  function listBox(node, ctx, withChecks) {
    const box = el('div', 'listbox', {
      role: 'listbox', tabindex: node.enabled === false ? '-1' : '0', 'aria-label': labelFor(node),
    });
    box.dataset.focus = node.path;
    const items = node.items || [];
    items.forEach((item, i) => {
      const line = el('div', 'line', { role: 'option', 'aria-selected': item.selected || i === node.itemIndex ? 'true' : 'false' });
      if (item.selected || i === node.itemIndex) line.classList.add('selected');
      if (item.enabled === false) line.classList.add('line-disabled');
      line.dataset.index = i;
      if (withChecks) {
        const check = el('span', 'checkmark' + (item.checked ? ' on' : ''), { 'aria-hidden': 'true' });
        check.addEventListener('click', (ev) => { ev.stopPropagation(); ctx.act(node, 'checkItem', { index: i }); });
        line.appendChild(check);
        line.setAttribute('aria-checked', item.checked ? 'true' : 'false');
      }
      const text = el('span', 'line-text');
      text.textContent = item.text;
      line.appendChild(text);
      line.addEventListener('click', () => ctx.act(node, 'selectItem', { index: i }));
      line.addEventListener('dblclick', () => ctx.act(node, 'dblClick'));
      box.appendChild(line);
    });
    lineKeys(box, node, ctx, withChecks);
    dragLines(box, node, ctx);
    focusEvents(box, node, ctx);
    return box;
  }

  // Keys of a list, check list or grid: the line keys (and Space in a check list) are key
  // presses, Enter a double click. A form dialog drawn here moves its selection itself.
  function lineKeys(e, node, ctx, withChecks) {
    e.addEventListener('keydown', (ev) => {
      if (ev.key === 'Enter') {
        ev.preventDefault();
        ctx.act(node, 'dblClick');
      } else if (!ctx.local) {
        pressKey(ev, withChecks ? [...LINE_KEYS, 'Space'] : LINE_KEYS, node, ctx);
      } else if (ev.key === 'ArrowDown' || ev.key === 'ArrowUp' || (ev.key === ' ' && withChecks)) {
        ev.preventDefault();
        const at = node.itemIndex !== undefined ? node.itemIndex : -1;
        if (ev.key === ' ') return at >= 0 && ctx.act(node, 'checkItem', { index: at });
        const to = Math.max(0, Math.min((node.items || []).length - 1, at + (ev.key === 'ArrowDown' ? 1 : -1)));
        if (to !== at && to >= 0) ctx.act(node, 'selectItem', { index: to });
      }
    });
  }

  // Dragging a line: pressed on a line, released over a line of this or another list (or
  // anywhere else: a drop on nothing).
  function dragLines(box, node, ctx) {
    box.addEventListener('mousedown', (ev) => {
      const line = ev.target.closest('.line');
      if (!line || ev.button !== 0 || ev.target.closest('.checkmark')) return;
      const from = Number(line.dataset.index);
      const startX = ev.clientX;
      const startY = ev.clientY;
      let dragging = false;
      const move = (mv) => {
        if (!dragging && Math.abs(mv.clientX - startX) + Math.abs(mv.clientY - startY) > 5) {
          dragging = true;
          document.body.classList.add('dragging');
        }
      };
      const up = (upEv) => {
        document.removeEventListener('mousemove', move);
        document.removeEventListener('mouseup', up, true);
        document.body.classList.remove('dragging');
        if (!dragging) return;
        upEv.stopPropagation();
        suppressClick();
        const target = document.elementFromPoint(upEv.clientX, upEv.clientY);
        const targetCtl = target && target.closest('.ctl');
        const fields = { index: from, target: targetCtl ? targetCtl.dataset.path : null };
        const toLine = target && target.closest('.line');
        if (toLine && targetCtl) fields.toIndex = Number(toLine.dataset.index);
        else if (targetCtl) {
          const r = targetCtl.getBoundingClientRect();
          fields.x = Math.round(upEv.clientX - r.left);
          fields.y = Math.round(upEv.clientY - r.top);
        }
        ctx.act(node, 'drag', fields);
      };
      document.addEventListener('mousemove', move);
      document.addEventListener('mouseup', up, true);
    });
  }

  function suppressClick() {
    const stop = (ev) => { ev.stopPropagation(); ev.preventDefault(); };
    document.addEventListener('click', stop, { capture: true, once: true });
    setTimeout(() => document.removeEventListener('click', stop, { capture: true }), 0);
  }

  function pushButton(node, ctx, cls) {
    const b = el('button', cls, { type: 'button' });
    if (node.enabled === false) b.disabled = true;
    b.dataset.focus = node.path;
    buttonFace(node, b);
    b.addEventListener('click', () => ctx.act(node, 'click'));
    if (node.hint) b.dataset.hint = node.hint;
    if (cls === 'button') focusEvents(b, node, ctx);
    return b;
  }

  const DRAW = {
    panel: (node) => el('div', node.class === 'TPanel' && node.caption ? 'panel-caption' : ''),
    scrollbox: () => el('div', 'sunken'),
    form: () => el('div'),
    label(node) {
      const e = el('div');
      e.innerHTML = captionHtml(node.caption);
      return e;
    },
    edit: (node, ctx) => editBox(node, ctx),
    memo: (node, ctx) => editBox(node, ctx, 'textarea'),
    // The look-up button is the edit's own child control (btnLookup), drawn over its right end.
    refedit(node, ctx) {
      const e = editBox(node, ctx);
      e.classList.add('with-button');
      return e;
    },
    spin(node, ctx) {
      const e = editBox(node, ctx);
      e.classList.add('with-spin');
      const spin = el('div', 'spin-buttons');
      for (const [dir, action] of [['up', 'spinUp'], ['down', 'spinDown']]) {
        const b = el('button', 'spin-' + dir, { type: 'button', tabindex: '-1', 'aria-label': dir });
        b.addEventListener('click', () => ctx.act(node, action));
        spin.appendChild(b);
      }
      e.appendChild(spin);
      return e;
    },
    check(node, ctx) {
      const e = el('div', 'checkbox', {
        role: 'checkbox', tabindex: node.enabled === false ? '-1' : '0',
        'aria-checked': node.checked ? 'true' : 'false', 'aria-label': caption(node.caption),
      });
      e.dataset.focus = node.path;
      const box = el('span', 'checkmark' + (node.checked ? ' on' : ''));
      const text = el('span', 'check-text');
      text.innerHTML = captionHtml(node.caption);
      e.append(box, text);
      e.addEventListener('click', () => ctx.act(node, 'click'));
      e.addEventListener('keydown', (ev) => {
        if (ev.key === ' ') { ev.preventDefault(); ctx.act(node, 'click'); }
      });
      focusEvents(e, node, ctx);
      return e;
    },
    button: (node, ctx) => {
      const wrap = el('div');
      wrap.appendChild(pushButton(node, ctx, 'button'));
      return wrap;
    },
    speed: (node, ctx) => {
      const wrap = el('div');
      wrap.appendChild(pushButton(node, ctx, 'speed'));
      return wrap;
    },
    combo(node, ctx) {
      const wrap = el('div');
      const select = el('select', 'combo', { 'aria-label': labelFor(node) });
      select.dataset.focus = node.path;
      if (node.enabled === false) select.disabled = true;
      const items = node.items || [];
      if (node.itemIndex === undefined || node.itemIndex < 0) {
        const blank = el('option');
        blank.textContent = node.text || '';
        blank.value = '-1';
        select.appendChild(blank);
      }
      items.forEach((item, i) => {
        const o = el('option');
        o.value = String(i);
        o.textContent = item.text;
        if (i === node.itemIndex) o.selected = true;
        select.appendChild(o);
      });
      select.addEventListener('change', () => ctx.act(node, 'selectItem', { index: Number(select.value) }));
      focusEvents(select, node, ctx);
      wrap.appendChild(select);
      return wrap;
    },
    list: (node, ctx) => listBox(node, ctx, false),
    checklist: (node, ctx) => listBox(node, ctx, true),
    group(node) {
      const e = el('fieldset', 'groupbox');
      const legend = el('legend');
      legend.innerHTML = captionHtml(node.caption);
      e.appendChild(legend);
      return e;
    },
    sheet: () => el('div', 'sheet', { role: 'tabpanel' }),
    pages(node, ctx) {
      const e = el('div', 'pagecontrol');
      const tabs = el('div', 'tabs', { role: 'tablist' });
      const sheets = node.controls.filter((c) => c.class === 'TTabSheet');
      sheets.forEach((sheet, i) => {
        if (sheet.tabVisible === false) return;
        const active = sheet.name === node.activePage;
        const tab = el('div', 'tab' + (active ? ' active' : ''), {
          role: 'tab', tabindex: active ? '0' : '-1', 'aria-selected': active ? 'true' : 'false',
        });
        tab.textContent = caption(sheet.caption);
        tab.dataset.focus = node.path + '#' + i;
        tab.addEventListener('click', () => ctx.act(node, 'selectTab', { index: i }));
        tab.addEventListener('keydown', (ev) => {
          const visible = sheets.map((s, j) => (s.tabVisible === false ? -1 : j)).filter((j) => j >= 0);
          const at = visible.indexOf(i);
          if (ev.key === 'ArrowRight' || ev.key === 'ArrowLeft') {
            ev.preventDefault();
            const to = visible[(at + (ev.key === 'ArrowRight' ? 1 : visible.length - 1)) % visible.length];
            ctx.act(node, 'selectTab', { index: to }, node.path + '#' + to);
          }
        });
        tabs.appendChild(tab);
      });
      const body = el('div', 'page-body');
      e.append(tabs, body);
      node.controls.filter((c) => c.visible !== false).forEach((c) => e.appendChild(drawControl(c, ctx)));
      return e;
    },
    grid(node, ctx) {
      const e = el('div', 'grid', { role: 'grid', tabindex: '0', 'aria-label': labelFor(node) });
      e.dataset.focus = node.path;
      const table = el('table');
      const head = el('tr', 'grid-head');
      head.appendChild(el('th', 'indicator'));
      const columns = (node.columns || '').split('\t');
      const widths = (node.columnWidths || '').split(',').map(Number);
      const aligns = (node.alignments || '').split(',');
      columns.forEach((c, i) => {
        const th = el('th', '', { role: 'columnheader' });
        th.textContent = c;
        th.style.width = (widths[i] || 64) + 'px';
        th.style.minWidth = (widths[i] || 64) + 'px';
        th.style.maxWidth = (widths[i] || 64) + 'px';
        head.appendChild(th);
      });
      table.appendChild(head);
      (node.items || []).forEach((item, r) => {
        const tr = el('tr', r === node.itemIndex ? 'current' : '', { role: 'row', 'aria-selected': r === node.itemIndex ? 'true' : 'false' });
        tr.appendChild(el('td', 'indicator'));
        item.text.split('\t').forEach((cell, i) => {
          const td = el('td', '', { role: 'gridcell' });
          td.textContent = cell;
          td.style.textAlign = aligns[i] || 'left';
          td.style.maxWidth = (widths[i] || 64) + 'px';
          tr.appendChild(td);
        });
        tr.addEventListener('click', () => ctx.act(node, 'selectItem', { index: r }));
        tr.addEventListener('dblclick', () => ctx.act(node, 'dblClick'));
        table.appendChild(tr);
      });
      e.appendChild(table);
      lineKeys(e, node, ctx, false);
      focusEvents(e, node, ctx);
      return e;
    },
  };

  return { draw, index, caption, captionHtml, kindOf };
})();

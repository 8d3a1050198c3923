// The modal dialogs an action asks for, shown as dialogs of the page: each resolves to the
// answer the session takes (docs/cli.md, "Dialog answers").
'use strict';

const Dialogs = (() => {
  const BUTTONS = {
    0: [['OK', 1]], 1: [['OK', 1], ['Отмена', 2]], 2: [['Прервать', 3], ['Повтор', 4], ['Пропустить', 5]],
    3: [['Да', 6], ['Нет', 7], ['Отмена', 2]], 4: [['Да', 6], ['Нет', 7]], 5: [['Повтор', 4], ['Отмена', 2]],
  };
  const ICONS = { 0x10: ['error', '✖'], 0x20: ['question', '?'], 0x30: ['warning', '!'], 0x40: ['info', 'i'] };
  const FONTS = ['Tahoma', 'MS Sans Serif', 'Arial', 'Times New Roman', 'Courier New', 'Verdana', 'Segoe UI'];
  const SIZES = [8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72];
  const COLORS = [
    ['Чёрный', 0x000000], ['Бордовый', 0x000080], ['Зелёный', 0x008000], ['Оливковый', 0x008080],
    ['Тёмно-синий', 0x800000], ['Фиолетовый', 0x800080], ['Сине-зелёный', 0x808000], ['Серый', 0x808080],
    ['Серебристый', 0xc0c0c0], ['Красный', 0x0000ff], ['Лайм', 0x00ff00], ['Жёлтый', 0x00ffff],
    ['Синий', 0xff0000], ['Фуксия', 0xff00ff], ['Голубой', 0xffff00], ['Белый', 0xffffff],
    ['Цвет текста окна', -16777208],
  ];

  const el = (tag, cls, text) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  };

  // A desktop window as a modal dialog of the page; resolves to what finish() is given.
  // onCancel gives the answer of Escape (undefined: Escape does nothing).
  function modal(title, body, buttons, onCancel) {
    return new Promise((resolve) => {
      const dialog = el('dialog', 'modal');
      dialog.setAttribute('aria-label', title);
      const win = el('div', 'win');
      const bar = el('div', 'title', title);
      const content = el('div', 'win-body');
      content.appendChild(body);
      const row = el('div', 'win-buttons');
      let done = false;
      const finish = (value) => {
        if (done) return;
        done = true;
        dialog.close();
        dialog.remove();
        resolve(value);
      };
      for (const [label, value, isDefault] of buttons) {
        const b = el('button', 'btn', label);
        b.type = 'button';
        b.addEventListener('click', async () => {
          try {
            finish(typeof value === 'function' ? await value() : value);
          } catch (e) {
            bar.textContent = `${title}: ${e.message}`;
          }
        });
        if (isDefault) b.dataset.default = '1';
        row.appendChild(b);
      }
      win.append(bar, content, row);
      dialog.appendChild(win);
      dialog.addEventListener('cancel', (ev) => {
        ev.preventDefault();
        if (onCancel !== undefined) finish(typeof onCancel === 'function' ? onCancel() : onCancel);
      });
      dialog.addEventListener('keydown', (ev) => {
        if (ev.key === 'Enter' && ev.target.tagName !== 'TEXTAREA' && ev.target.tagName !== 'BUTTON') {
          const def = row.querySelector('[data-default]') || row.querySelector('button');
          if (!def) return;
          ev.preventDefault();
          def.click();
        }
      });
      document.body.appendChild(dialog);
      dialog.showModal();
      const first = content.querySelector('input,select,textarea,[tabindex="0"]') || row.querySelector('button');
      if (first) first.focus();
      dialog.finish = finish;
    });
  }

  function message(d) {
    const body = el('div', 'message');
    const icon = ICONS[d.flags & 0xf0];
    if (icon) body.appendChild(el('span', 'icon icon-' + icon[0], icon[1]));
    body.appendChild(el('div', 'message-text', d.text));
    const buttons = (BUTTONS[d.flags & 0x0f] || BUTTONS[0]).map(([label, id], i) => [label, { message: id }, i === 0]);
    const cancel = buttons.find(([, v]) => v.message === 2);
    const escape = cancel ? cancel[1] : (buttons.length === 1 ? buttons[0][1] : undefined);
    return modal(d.caption || 'Сообщение', body, buttons, escape);
  }

  function input(d) {
    const body = el('div', 'input-query');
    const label = el('label', '', d.prompt);
    const field = el('input', 'edit-input');
    field.value = d.value || '';
    field.setAttribute('aria-label', d.prompt);
    label.appendChild(field);
    body.appendChild(label);
    setTimeout(() => field.select(), 0);
    return modal(d.caption, body, [['OK', () => ({ input: field.value }), true], ['Отмена', { input: null }]], { input: null });
  }

  function font(d) {
    const f = d.font || {};
    const body = el('div', 'font-dialog');
    const pick = (label, options, value) => {
      const l = el('label', '', label);
      const s = el('select');
      for (const [text, v] of options) {
        const o = el('option', '', text);
        o.value = String(v);
        if (String(v) === String(value)) o.selected = true;
        s.appendChild(o);
      }
      l.appendChild(s);
      body.appendChild(l);
      return s;
    };
    const names = FONTS.includes(f.name) ? FONTS : [f.name, ...FONTS];
    const name = pick('Шрифт:', names.map((n) => [n, n]), f.name);
    const sizes = SIZES.includes(f.size) ? SIZES : [...SIZES, f.size].sort((a, b) => a - b);
    const size = pick('Размер:', sizes.map((n) => [n, n]), f.size);
    const styles = el('fieldset', 'font-styles');
    styles.appendChild(el('legend', '', 'Начертание'));
    const boxes = {};
    for (const [key, label] of [['bold', 'Полужирный'], ['italic', 'Курсив'], ['underline', 'Подчёркнутый'], ['strikeout', 'Зачёркнутый']]) {
      const l = el('label');
      const c = el('input');
      c.type = 'checkbox';
      c.checked = (f.style || []).includes(key);
      boxes[key] = c;
      l.append(c, ' ' + label);
      styles.appendChild(l);
    }
    body.appendChild(styles);
    const colors = COLORS.some(([, v]) => v === f.color) ? COLORS : [...COLORS, [`#${f.color}`, f.color]];
    const color = pick('Цвет:', colors, f.color);
    const sample = el('div', 'font-sample', 'АаБбЯя AaBbYyZz');
    body.appendChild(sample);
    const answer = () => ({
      name: name.value, size: Number(size.value),
      style: Object.keys(boxes).filter((k) => boxes[k].checked), color: Number(color.value),
    });
    const show = () => {
      const a = answer();
      sample.style.fontFamily = `"${a.name}"`;
      sample.style.fontSize = Math.round((a.size * 96) / 72) + 'px';
      sample.style.fontWeight = a.style.includes('bold') ? 'bold' : 'normal';
      sample.style.fontStyle = a.style.includes('italic') ? 'italic' : 'normal';
      sample.style.textDecoration = [a.style.includes('underline') ? 'underline' : '', a.style.includes('strikeout') ? 'line-through' : ''].join(' ').trim() || 'none';
      const c = a.color < 0 ? 0 : a.color;
      sample.style.color = `rgb(${c & 255},${(c >> 8) & 255},${(c >> 16) & 255})`;
    };
    body.addEventListener('change', show);
    show();
    return modal('Шрифт', body, [['OK', () => ({ font: answer() }), true], ['Отмена', { font: null }]], { font: null });
  }

  // The file chooser: the chosen files are uploaded into the session's folder; the dialog then
  // takes the paths the server gave them.
  function open(d, session) {
    const body = el('div', 'open-dialog');
    const field = el('input');
    field.type = 'file';
    field.multiple = !!d.multiSelect;
    const patterns = (d.filter || '').split('|').filter((_, i) => i % 2 === 1).join(';');
    const accept = patterns.split(';').map((p) => p.trim().replace(/^\*/, '')).filter((p) => p && p !== '.*');
    if (accept.length) field.accept = accept.join(',');
    field.setAttribute('aria-label', d.title || 'Файлы');
    const label = el('label', '', 'Файлы: ');
    label.appendChild(field);
    body.append(label, el('div', 'filter', d.filter ? `Тип файлов: ${d.filter.split('|')[0]}` : ''));
    const upload = async () => {
      const paths = [];
      for (const file of field.files) {
        const stored = await session.upload(file);
        if (!stored.ok) throw new Error(stored.error);
        paths.push(stored.path);
      }
      return { open: paths.length ? paths : null };
    };
    return modal(d.title || 'Открыть', body, [['Открыть', upload, true], ['Отмена', { open: null }]], { open: null });
  }

  // A modal form of the editors (the grid's record form, a reference selection): drawn from its
  // tree; the user's changes fill its controls when it closes with OK.
  function form(d) {
    const tree = d.tree;
    const fields = {};
    const holder = el('div', 'form-dialog');
    let finishForm = null;
    const isOk = (n) => /^(ok|ок)$/i.test(Render.caption(n.caption || '').trim()) || /ok$/i.test(n.name);
    const isCancel = (n) => /^(cancel|отмена)$/i.test(Render.caption(n.caption || '').trim()) || /cancel$/i.test(n.name);
    const ctx = {
      local: true,
      act(node, action, f) {
        const kind = Render.kindOf(node);
        if (action === 'click' && (kind === 'button' || kind === 'speed')) {
          if (isOk(node)) return finishForm({ form: fields });
          if (isCancel(node)) return finishForm({ form: null });
          return;
        }
        if (action === 'setText') {
          node.text = f.text;
          fields[node.name] = f.text;
          return;
        }
        if (action === 'click' && kind === 'check') {
          node.checked = !node.checked;
          fields[node.name] = node.checked;
        } else if (action === 'selectItem') {
          node.itemIndex = f.index;
          (node.items || []).forEach((it, i) => { if ('selected' in it) it.selected = i === f.index; });
          if (node.items[f.index]) node.text = node.items[f.index].text;
          fields[node.name] = node.items[f.index].text;
        } else if (action === 'checkItem') {
          node.items[f.index].checked = !node.items[f.index].checked;
          node.itemIndex = f.index;
          fields[node.name] = node.items.filter((it) => it.checked).map((it) => it.text);
        } else {
          return;
        }
        redraw();
      },
      focus() {}, blur() {}, move() {}, leave() {}, popup() {},
    };
    const redraw = () => {
      const active = document.activeElement && document.activeElement.dataset.focus;
      holder.replaceChildren(Render.draw(tree, ctx).querySelector('.client'));
      const again = active && holder.querySelector(`[data-focus="${CSS.escape(active)}"]`);
      if (again) again.focus();
    };
    redraw();
    const promise = modal(Render.caption(d.caption) || d.class, holder, [], { form: null });
    const dialog = holder.closest('dialog');
    finishForm = dialog.finish;
    return promise;
  }

  const KINDS = { message, input, font, open, form };

  return {
    show(dialog, session) {
      const show = KINDS[dialog.kind];
      if (!show) return Promise.reject(new Error(`the page cannot show a ${dialog.kind} dialog`));
      return show(dialog, session);
    },
    error(text) {
      return message({ text, caption: 'Ошибка', flags: 0x10 });
    },
  };
})();

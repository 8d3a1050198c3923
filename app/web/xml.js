// Pretty-printing of the task and profile XML: one element a line, attributes as written.
'use strict';

function prettyXml(text) {
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  if (doc.querySelector('parsererror')) return text;
  const esc = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/"/g, '&quot;');
  const lines = [];
  (function walk(node, depth) {
    const pad = '  '.repeat(depth);
    if (node.nodeType === Node.TEXT_NODE) {
      if (node.nodeValue.trim()) lines.push(pad + esc(node.nodeValue.trim()));
      return;
    }
    if (node.nodeType !== Node.ELEMENT_NODE) return;
    // Attributes on the element's line; one a line when they would make it long.
    const list = Array.from(node.attributes).map((a) => `${a.name}="${esc(a.value)}"`);
    const attrs = list.join(' ').length > 80
      ? list.map((a) => `\n${pad}    ${a}`).join('')
      : list.map((a) => ` ${a}`).join('');
    const kids = Array.from(node.childNodes).filter(
      (c) => c.nodeType === Node.ELEMENT_NODE || (c.nodeType === Node.TEXT_NODE && c.nodeValue.trim()));
    if (!kids.length) return lines.push(`${pad}<${node.nodeName}${attrs}/>`);
    if (kids.length === 1 && kids[0].nodeType === Node.TEXT_NODE)
      return lines.push(`${pad}<${node.nodeName}${attrs}>${esc(kids[0].nodeValue.trim())}</${node.nodeName}>`);
    lines.push(`${pad}<${node.nodeName}${attrs}>`);
    kids.forEach((c) => walk(c, depth + 1));
    lines.push(`${pad}</${node.nodeName}>`);
  })(doc.documentElement, 0);
  return lines.join('\n');
}

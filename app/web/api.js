// The playground's requests: the token from the page's address goes with every API request;
// a session request carries one object of the session protocol (docs/protocol.md).
'use strict';

const Api = (() => {
  const token = new URLSearchParams(location.search).get('token') || '';
  const headers = { 'X-Repform-Token': token };

  async function call(method, path, body, type) {
    const init = { method, headers: { ...headers } };
    if (body !== undefined) {
      init.body = body;
      init.headers['Content-Type'] = type || 'application/json';
    }
    const response = await fetch(path, init);
    let answer;
    try {
      answer = await response.json();
    } catch (e) {
      answer = { ok: false, error: `the server answered ${response.status}` };
    }
    if (!response.ok && answer.ok !== false) answer = { ok: false, error: `the server answered ${response.status}` };
    return answer;
  }

  class Session {
    constructor(id) { this.id = id; }
    send(request) { return call('POST', `/api/sessions/${this.id}`, JSON.stringify(request)); }
    upload(file) {
      return call('POST', `/api/sessions/${this.id}/files?name=${encodeURIComponent(file.name)}`,
                  file, 'application/octet-stream');
    }
    end() {
      fetch(`/api/sessions/${this.id}`, { method: 'DELETE', headers, keepalive: true }).catch(() => {});
    }
  }

  return {
    samples: () => call('GET', '/api/samples'),
    sample: (name) => call('GET', `/api/samples/${encodeURIComponent(name)}`),
    async newSession() {
      const answer = await call('POST', '/api/sessions', '{}');
      if (!answer.ok) throw new Error(answer.error);
      return new Session(answer.session);
    },
  };
})();

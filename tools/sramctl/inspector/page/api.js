// The server's API: every request carries the page's token in a header.
// The token comes once in the URL's fragment (never sent to the server),
// is kept for this tab only, and leaves the address bar at once.
const tokenHeader = 'X-Inspector-Token';

function takeToken() {
  const match = /(?:^#|&)token=([0-9a-f]+)/.exec(location.hash);
  if (match) {
    sessionStorage.setItem('inspector-token', match[1]);
    history.replaceState(null, '', location.pathname + location.search);
  }
  return sessionStorage.getItem('inspector-token') || '';
}

const token = takeToken();

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function answer(response) {
  const text = await response.text();
  let document = null;
  try {
    document = JSON.parse(text);
  } catch {
    throw new ApiError(response.status, `the server answered ${response.status} without JSON`);
  }
  if (!response.ok) {
    const message = document.error ? document.error.message : `status ${response.status}`;
    throw new ApiError(response.status, message);
  }
  return document;
}

export async function get(path) {
  return answer(await fetch(path, { headers: { [tokenHeader]: token } }));
}

export async function post(path, body) {
  return answer(await fetch(path, {
    method: 'POST',
    headers: { [tokenHeader]: token, 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
  }));
}

// The raw bytes of path as a Blob.
export async function download(path) {
  const response = await fetch(path, { headers: { [tokenHeader]: token } });
  if (!response.ok) await answer(response);
  return response.blob();
}

// Server-sent events read from a fetch, which can carry the token header
// (EventSource cannot): onEvent(name, data) for each; ends when signal aborts.
export async function stream(path, onEvent, signal) {
  const response = await fetch(path, { headers: { [tokenHeader]: token }, signal });
  if (!response.ok) await answer(response);
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let pending = '';
  for (;;) {
    const { value, done } = await reader.read();
    if (done) return;
    pending += decoder.decode(value, { stream: true });
    let end;
    while ((end = pending.indexOf('\n\n')) >= 0) {
      const block = pending.slice(0, end);
      pending = pending.slice(end + 2);
      let name = 'message';
      let data = '';
      for (const line of block.split('\n')) {
        if (line.startsWith('event: ')) name = line.slice(7);
        else if (line.startsWith('data: ')) data += line.slice(6);
      }
      if (data) onEvent(name, JSON.parse(data));
    }
  }
}

// The live view: while it is on, the server tells each change of the
// device (another process working the same file) and the page shows it
// within a second, the changed bytes highlighted. It needs a copy that the
// server reads again, so a server that holds the device offers none.
import * as api from './api.js';

export class Live {
  constructor(toggle, label, { onChange, onState, onError }) {
    Object.assign(this, { toggle, label, onChange, onState, onError });
    toggle.addEventListener('change', () => (toggle.checked ? this.start() : this.stop()));
  }

  configure(session) {
    this.scanId = session.scan_id;
    this.toggle.disabled = !session.live;
    this.label.title = session.live ? 'Show the changes another process makes, within a second'
      : 'The server holds the device (--allow-repair): nothing else changes it';
  }

  start() {
    this.abort = new AbortController();
    this.onState(true);
    api.stream(`/api/live?scan_id=${this.scanId}`, (name, data) => {
      if (name === 'change') {
        this.scanId = data.scan_id;
        this.onChange(data);
      } else if (name === 'failure') {
        this.onError(new Error(data.message));
      }
    }, this.abort.signal).catch((error) => {
      if (error.name !== 'AbortError') this.onError(error);
      this.toggle.checked = false;
      this.onState(false);
    });
  }

  stop() {
    if (this.abort) this.abort.abort();
    this.abort = null;
    this.onState(false);
  }
}

// The repair dialog: it names the device and the number of damaged words,
// shows the equivalent sramctl command, and has the focus on Cancel. A
// repair carries the id of the scan the page showed; the server refuses it
// (409) when the device changed since.
import * as api from './api.js';
import { el, offsetText, wordText } from './format.js';

export class Repair {
  constructor({ button, dialog, target, command, result, onDone, onError }) {
    Object.assign(this, { button, dialog, target, command, result, onDone, onError });
    button.addEventListener('click', () => this.ask());
    dialog.addEventListener('close', () => {
      if (dialog.returnValue === 'confirm') this.run();
    });
  }

  configure(session) {
    this.session = session;
    this.button.hidden = !(session.allow_repair && session.repairs_layout);
  }

  // The scan the page shows.
  show(check) {
    this.check = check;
    const words = check.layouts.reduce((n, r) => n + r.words.length, 0);
    this.words = words;
    this.button.disabled = words === 0;
    this.button.textContent = `Repair ${words} word${words === 1 ? '' : 's'}…`;
  }

  ask() {
    this.target.textContent = `${this.session.device}: ${this.words} damaged ` +
      `word${this.words === 1 ? '' : 's'} in the ${this.session.layout} layout, as scan ` +
      `${this.check.scan_id} showed them.`;
    this.command.textContent = this.session.repair_command;
    this.dialog.querySelector('#repair-confirm').textContent =
      `Repair ${this.words} word${this.words === 1 ? '' : 's'}`;
    this.dialog.returnValue = '';
    this.dialog.showModal();
    this.dialog.querySelector('#repair-cancel').focus();
  }

  async run() {
    try {
      const done = await api.post('/api/repair', { scan_id: this.check.scan_id });
      const words = done.layouts.flatMap((r) => r.words);
      this.result.replaceChildren(
        el('h3', {}, `repair: ${done.layouts.reduce((n, r) => n + r.repaired, 0)} written, ` +
          `${done.layouts.reduce((n, r) => n + r.left, 0)} left`),
        el('table', { id: 'repair-table' },
          el('thead', {}, el('tr', {}, el('th', {}, 'offset'), el('th', {}, 'before'), el('th', {}, 'after'))),
          el('tbody', {}, ...words.map((w) => el('tr', {},
            el('td', { class: 'mono' }, offsetText(w.offset)),
            el('td', { class: 'mono' }, w.copies.map((p) => `${wordText(p[0])} / ${wordText(p[1])}`).join(', ')),
            el('td', {}, w.outcome))))));
    } catch (error) {
      this.onError(error);
    }
    await this.onDone();
  }
}

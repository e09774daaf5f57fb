// The link to the compiled game once it runs, and what the page shows the
// tests. ?clock=manual: the page runs no clock of its own and records the
// pointer input it forwards (for the tests, which move time as the harness
// does).
import { describe, fault, hasFailed } from './fault.js';

export const manualClock = new URLSearchParams(location.search).get('clock') === 'manual';
// What the tests and benchmarks read and drive.
export const hooks = { sent: [], handedOver: [], failed: [] };
window.makeover = hooks;

let game = null;

export function attach(Module) { game = Module; }
export function started() { return game !== null; }

// Every call into the game goes through here: whatever goes wrong inside
// stops the game with a message on the page, never a dead stage.
export function call(fn) {
  if (!game || hasFailed()) return undefined;
  try {
    return fn(game);
  } catch (e) {
    fault('The game stopped.', describe(e));
    return undefined;
  }
}

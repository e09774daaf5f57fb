// Saving the finished picture: the share sheet, else the save picker, else
// a download; the game hears whether the file was handed over or not. A
// share sheet or picker the player closed, or one the browser refused, is
// no hand-over: the game hears it as a save that did not happen (it shows
// nothing and the player may save again), never a late dialog.
import { call, hooks, manualClock } from './game.js';

function handedOver(token) {
  if (manualClock) hooks.handedOver.push(token);
  Promise.resolve().then(() => call((g) => g._web_saved(token)));
}

// The file was not stored, for whatever reason: the game logs it.
function saveFailed(token, e) {
  const why = String(e && e.message ? e.message : e);
  console.error('the picture could not be saved:', e);
  if (manualClock) hooks.failed.push([token, why]);
  Promise.resolve().then(() => call((g) => g.ccall('web_save_failed', null, ['number', 'string'], [token, why])));
}

function download(file, token) {
  const a = document.createElement('a');
  const url = URL.createObjectURL(file);
  a.href = url;
  a.download = file.name;
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  handedOver(token);
}

export async function saveFile(bytes, name, token) {
  try {
    await offerFile(bytes, name, token);
  } catch (e) {
    saveFailed(token, e);
  }
}

async function offerFile(bytes, name, token) {
  const file = new File([bytes], name, { type: 'image/png' });
  if (navigator.canShare && navigator.share) {
    let shareable = false;
    try { shareable = navigator.canShare({ files: [file] }); } catch (e) { shareable = false; }
    if (shareable) {
      // A rejection, closed or refused, goes to saveFile's catch.
      await navigator.share({ files: [file] });
      handedOver(token);
      return;
    }
  }
  if (window.showSaveFilePicker) {
    const handle = await window.showSaveFilePicker({
      suggestedName: name,
      types: [{ description: 'PNG picture', accept: { 'image/png': ['.png'] } }],
    });
    const w = await handle.createWritable();
    await w.write(file);
    await w.close();
    handedOver(token);
    return;
  }
  download(file, token);
}

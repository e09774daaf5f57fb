// Saving the finished picture: the share sheet, else the save picker, else
// a download; the game hears whether the file was handed over or failed.
import { call, hooks, manualClock } from './game.js';

function handedOver(token) {
  if (manualClock) hooks.handedOver.push(token);
  Promise.resolve().then(() => call((g) => g._web_saved(token)));
}

// The file could not be stored: the game tells the player.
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
      try {
        await navigator.share({ files: [file] });
        handedOver(token);
        return;
      } catch (e) {
        if (e && e.name === 'AbortError') return;  // the player closed the sheet
        console.warn('share failed, trying the next way:', e);
      }
    }
  }
  if (window.showSaveFilePicker) {
    let handle;
    try {
      handle = await window.showSaveFilePicker({
        suggestedName: name,
        types: [{ description: 'PNG picture', accept: { 'image/png': ['.png'] } }],
      });
    } catch (e) {
      if (e && e.name === 'AbortError') return;
      console.warn('save picker failed, downloading instead:', e);
      download(file, token);
      return;
    }
    const w = await handle.createWritable();
    await w.write(file);
    await w.close();
    handedOver(token);
    return;
  }
  download(file, token);
}

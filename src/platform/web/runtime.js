// The page side of the browser backend: the canvas and its pictures, the sounds, the keys
// and pads, the player's files kept in IndexedDB, and the scripted mode the tests drive.
Module['nrp'] = (function () {
  var nrp = {
    canvas: null,
    context: null,
    pictures: [],  // canvases of the pictures and the coloured glyphs, by id
    audio: null,
    sounds: [],
  };

  nrp.attach = function (width, height) {
    nrp.canvas = document.getElementById('screen');
    nrp.canvas.width = width;
    nrp.canvas.height = height;
    if (window.fitScreen) {
      window.fitScreen();
    }
    // Read back often by the tests and the screenshot key: keep it in memory, unsmoothed.
    nrp.context = nrp.canvas.getContext('2d', { alpha: false, willReadFrequently: true });
    nrp.context.imageSmoothingEnabled = false;
  };

  // A picture from RGBA bytes; its id.
  nrp.addPicture = function (bytes, width, height) {
    var picture = document.createElement('canvas');
    picture.width = width;
    picture.height = height;
    var context = picture.getContext('2d', { willReadFrequently: true });
    var data = context.createImageData(width, height);
    data.data.set(bytes);
    context.putImageData(data, 0, 0);
    nrp.pictures.push(picture);
    return nrp.pictures.length - 1;
  };

  nrp.replacePicture = function (id, bytes, width, height) {
    var picture = nrp.pictures[id];
    var context = picture.getContext('2d', { willReadFrequently: true });
    var data = context.createImageData(width, height);
    data.data.set(bytes);
    context.putImageData(data, 0, 0);
  };

  // The screenshot key: the area as screenshot.png, offered as a download.
  nrp.offerScreenshot = function (x, y, width, height) {
    var copy = document.createElement('canvas');
    copy.width = width;
    copy.height = height;
    copy.getContext('2d').drawImage(nrp.canvas, x, y, width, height, 0, 0, width, height);
    copy.toBlob(function (blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'screenshot.png';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }, 'image/png');
  };

  // --- Sound: each sound decoded once, three voices used in turn. ---

  nrp.audioContext = function () {
    if (nrp.audio === null && typeof AudioContext !== 'undefined') {
      // Browsers keep it suspended until the first key press resumes it.
      nrp.audio = new AudioContext();
    }
    return nrp.audio;
  };

  nrp.addSound = function (bytes) {
    var sound = { buffer: null, voices: [null, null, null], next: 0, pending: null };
    nrp.sounds.push(sound);
    var audio = nrp.audioContext();
    if (audio !== null) {
      audio.decodeAudioData(bytes.slice().buffer).then(function (buffer) {
        sound.buffer = buffer;
        if (sound.pending !== null) {
          nrp.startSound(nrp.sounds.indexOf(sound), sound.pending);
        }
      }, function () {});
    }
    return nrp.sounds.length - 1;
  };

  // The music (the looping sounds) and the effects each pass through a gain of their own,
  // so that the options' levels apply at once to what plays.
  nrp.levels = [1, 1];
  nrp.gains = null;
  nrp.gainFor = function (loop) {
    if (nrp.gains === null) {
      nrp.gains = [nrp.audio.createGain(), nrp.audio.createGain()];
      for (var i = 0; i < 2; i++) {
        nrp.gains[i].gain.value = nrp.levels[i];
        nrp.gains[i].connect(nrp.audio.destination);
      }
    }
    return nrp.gains[loop ? 0 : 1];
  };
  nrp.setVolumes = function (music, effects) {
    nrp.levels = [music / 10, effects / 10];
    if (nrp.gains !== null) {
      nrp.gains[0].gain.value = nrp.levels[0];
      nrp.gains[1].gain.value = nrp.levels[1];
    }
  };

  nrp.startSound = function (id, loop) {
    var sound = nrp.sounds[id];
    if (sound.buffer === null) {
      // Not decoded yet: the start waits for it.
      sound.pending = loop;
      return;
    }
    sound.pending = null;
    var voice = sound.next;
    sound.next = (voice + 1) % 3;
    if (sound.voices[voice] !== null) {
      try { sound.voices[voice].stop(); } catch (e) {}
    }
    var source = nrp.audio.createBufferSource();
    source.buffer = sound.buffer;
    source.loop = loop;
    source.connect(nrp.gainFor(loop));
    source.start();
    sound.voices[voice] = source;
  };

  nrp.haltSound = function (id) {
    var sound = nrp.sounds[id];
    sound.pending = null;
    for (var i = 0; i < 3; i++) {
      if (sound.voices[i] !== null) {
        try { sound.voices[i].stop(); } catch (e) {}
        sound.voices[i] = null;
      }
    }
  };

  nrp.silence = function () {
    if (nrp.audio !== null) {
      nrp.audio.close();
      nrp.audio = null;
      nrp.gains = null;
    }
  };

  // --- Pads: the first pad with buttons, in the standard mapping. ---

  nrp.pad = function () {
    if (!navigator.getGamepads) {
      return null;
    }
    var pads = navigator.getGamepads();
    for (var i = 0; i < pads.length; i++) {
      if (pads[i] && pads[i].connected) {
        return pads[i];
      }
    }
    return null;
  };

  // --- The player's files (records, ghost choice, replays): each file's bytes under its
  // name in the game folder, in one IndexedDB store. ---

  nrp.openSaveStore = function (done) {
    if (typeof indexedDB === 'undefined') {
      done(null);
      return;
    }
    var request = indexedDB.open('noruporan', 1);
    request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
    request.onsuccess = function () { done(request.result); };
    request.onerror = function () { done(null); };
  };

  // Every stored file as [name, bytes] pairs.
  nrp.loadSaveFiles = function (done) {
    nrp.openSaveStore(function (db) {
      if (db === null) {
        done([]);
        return;
      }
      var files = [];
      var cursor = db.transaction('files').objectStore('files').openCursor();
      cursor.onsuccess = function () {
        var at = cursor.result;
        if (at) {
          files.push([String(at.key), at.value]);
          at.continue();
        } else {
          done(files);
        }
      };
      cursor.onerror = function () { done(files); };
    });
  };

  // Saves still on their way to IndexedDB.
  nrp.savesPending = 0;

  // The file as it now is in the game folder; a file that is gone is removed from the store.
  nrp.storeSaveFile = function (name) {
    var bytes = null;
    try {
      bytes = FS.readFile('/game/' + name);
    } catch (e) {}
    nrp.savesPending += 1;
    nrp.openSaveStore(function (db) {
      if (db === null) {
        nrp.savesPending -= 1;
        return;
      }
      var transaction = db.transaction('files', 'readwrite');
      var store = transaction.objectStore('files');
      if (bytes !== null) {
        store.put(bytes, name);
      } else {
        store.delete(name);
      }
      transaction.oncomplete = function () { nrp.savesPending -= 1; };
      transaction.onerror = transaction.onabort = function () { nrp.savesPending -= 1; };
    });
  };

  // --- The board: the game builds each request and reads each answer; the browser only
  // carries them. The answer goes back between passes, from the event loop. ---

  nrp.fetchCall = function (call, url, method, type, body, token, timeoutSeconds) {
    var headers = {};
    if (type !== '') {
      headers['Content-Type'] = type;
    }
    if (token !== '') {
      headers['Authorization'] = 'Bearer ' + token;
    }
    var options = { method: method, headers: headers, cache: 'no-store' };
    if (body !== null) {
      options.body = body;
    }
    var stop = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timer = null;
    if (stop !== null) {
      options.signal = stop.signal;
      timer = setTimeout(function () { stop.abort(); }, timeoutSeconds * 1000);
    }
    var hand = function (status, bytes) {
      if (timer !== null) {
        clearTimeout(timer);
      }
      if (status > 0) {
        var room = Module._web_fetch_room(call, bytes.length);
        if (room === 0 && bytes.length > 0) {
          status = 0;  // larger than any answer of the board: taken as none
        } else if (bytes.length > 0) {
          HEAPU8.set(bytes, room);
        }
      }
      Module._web_fetch_answered(call, status);
    };
    fetch(url, options).then(function (response) {
      return response.arrayBuffer().then(function (buffer) {
        hand(response.status, new Uint8Array(buffer));
      });
    }).catch(function () { hand(0, null); });
  };

  return nrp;
})();

// The page side of the browser backend: the canvas and its pictures, the sounds, the keys
// and pads, the record kept in IndexedDB, and the scripted mode the tests drive.
Module['nrp'] = (function () {
  var nrp = {
    canvas: null,
    context: null,
    pictures: [],  // canvases of the pictures and the coloured glyphs, by id
    audio: null,
    sounds: [],
  };

  nrp.attach = function () {
    nrp.canvas = document.getElementById('screen');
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
    source.connect(nrp.audio.destination);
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

  // --- The record: savedata.dat's bytes under one key of one IndexedDB store. ---

  nrp.openRecords = function (done) {
    if (typeof indexedDB === 'undefined') {
      done(null);
      return;
    }
    var request = indexedDB.open('noruporan', 1);
    request.onupgradeneeded = function () { request.result.createObjectStore('files'); };
    request.onsuccess = function () { done(request.result); };
    request.onerror = function () { done(null); };
  };

  nrp.loadRecord = function (done) {
    nrp.openRecords(function (db) {
      if (db === null) {
        done(null);
        return;
      }
      var get = db.transaction('files').objectStore('files').get('savedata.dat');
      get.onsuccess = function () { done(get.result || null); };
      get.onerror = function () { done(null); };
    });
  };

  // Saves still on their way to IndexedDB.
  nrp.recordsPending = 0;

  nrp.storeRecord = function (bytes) {
    nrp.recordsPending += 1;
    nrp.openRecords(function (db) {
      if (db === null) {
        nrp.recordsPending -= 1;
        return;
      }
      var transaction = db.transaction('files', 'readwrite');
      transaction.objectStore('files').put(bytes, 'savedata.dat');
      transaction.oncomplete = function () { nrp.recordsPending -= 1; };
      transaction.onerror = transaction.onabort = function () { nrp.recordsPending -= 1; };
    });
  };

  return nrp;
})();

// Reads a library sound as the game reads it and writes what it read as a
// plain 16-bit PCM WAV, for the browser build's packer: the page is then
// made from the samples the window plays, and a sound the loader refuses
// stops the packing with the loader's own message.
//
//   wavread IN.wav OUT.wav    prints {"channels": C, "rate": R, "frames": F}
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "runtime/WavData.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: wavread IN.wav OUT.wav\n";
    return 64;
  }
  auto wav = rt::WavData::read(argv[1]);
  if (!wav) {
    std::cerr << wav.error() << "\n";
    return 2;
  }
  const auto bytes = wav->encode();
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  std::cout << "{\"channels\": " << wav->channels() << ", \"rate\": " << wav->sampleRate()
            << ", \"frames\": " << wav->frames() << "}\n";
  return 0;
}

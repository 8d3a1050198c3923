// The smallest C++ program: the process start that the whole-process benchmark compares with.
int main() {
  return 0;
}

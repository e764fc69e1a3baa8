// Lets a library whose folder holds only headers still be built.
